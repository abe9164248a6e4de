#include "config/ReaderCatalogue.h"

#include "base/AsciiCase.h"
#include "base/ReaderText.h"

#include <algorithm>
#include <array>

namespace {
using R = TQRReader;
using G = BlockGroup;
using E = Encoding;
using K = ValueKind;

constexpr ValueItem OffOn[] = {{0, "Выкл"}, {1, "Вкл"}};
constexpr ValueItem KeyLights[] = {{0, "Выкл"}, {1, "5 секунд"}};
constexpr ValueItem Bauds[] = {{0, "115200"}, {1, "57600"}, {2, "38400"}, {3, "19200"}, {4, "9600"}};
constexpr ValueItem Orders[] = {{0, "Прямой"}, {1, "Перевернутый"}};
constexpr ValueItem Reports[] = {{0, "UID"}, {1, "Содержимое"}};
constexpr ValueItem Priorities[] = {{0, "Приоритет CPU"}, {1, "Приоритет MF"}};
constexpr ValueItem WiegandFormats[] = {
    {26, "Wiegand 26"},        {34, "Wiegand 34"},        {42, "Wiegand 42", false}, {44, "Wiegand 44"},
    {50, "Wiegand 50", false}, {58, "Wiegand 58", false}, {66, "Wiegand 66", false}};
constexpr ValueItem QRModes[] = {{0, "Не зашифрован/QR-код/Штрих-код"}, {4, "Чили"}, {5, "Аргентина"}};
constexpr ValueItem RepeatPauses[] = {{0, "0 мс"},    {1, "500 мс"},  {2, "1000 мс"}, {3, "1500 мс"},
                                      {4, "2000 мс"}, {5, "2500 мс"}, {6, "3000 мс"}, {7, "3500 мс"},
                                      {8, "4000 мс"}, {9, "4500 мс"}, {10, "5000 мс"}};

// A row starts with its place and member and is completed by what applies to it.
struct Row : ReaderValue {
    constexpr Row(const char* name, G block, E encoding, int byte, ValueMember member)
        : ReaderValue{name, block,   encoding, byte,        0, 1,   member, false, false,
                      0,    nullptr, nullptr,  K::ReadOnly, 0, 255, {},     false, Carrier::Every} {}
    constexpr Row at(int bitOrSize) const {
        Row r = *this;
        (encoding == E::Bit ? r.bit : r.size) = bitOrSize;
        return r;
    }
    // Sent by every write of its block; simple: by the simple page's write too.
    constexpr Row sent(bool simple = false) const {
        Row r = *this;
        r.written = true;
        r.simpleWrite = simple;
        return r;
    }
    constexpr Row key(int order) const {
        Row r = *this;
        r.configOrder = order;
        return r;
    }
    constexpr Row named(const char* text, const char* onPage = nullptr) const {
        Row r = *this;
        r.label = text;
        r.pageLabel = onPage;
        return r;
    }
    constexpr Row number(int from, int to) const {
        Row r = *this;
        r.kind = K::Number;
        r.low = from;
        r.high = to;
        return r;
    }
    constexpr Row list(std::span<const ValueItem> choices, bool withCodes = false) const {
        Row r = *this;
        r.kind = K::List;
        r.items = choices;
        r.coded = withCodes;
        return r;
    }
    constexpr Row flag() const { return number(0, 1).kind_(K::Flag); }
    constexpr Row hex() const { return kind_(K::HexText); }
    constexpr Row readOnly(int to = 255) const {
        Row r = kind_(K::ReadOnly);
        r.high = to;
        return r;
    }
    constexpr Row onlyIn(Carrier by) const {
        Row r = *this;
        r.carrier = by;
        return r;
    }

private:
    constexpr Row kind_(K k) const {
        Row r = *this;
        r.kind = k;
        return r;
    }
};

// One row a value, kept a line or two a row, as a table reads.
// clang-format off
const Row Rows[] = {
    // Device block (131): 12 bytes, 13 with the key backlight.
    Row("RSAddress", G::Device, E::Byte, 0, &R::FRSAddress).sent().named("RS485 адрес").number(0, 255),
    Row("TimeFromOpeningToClosing", G::Device, E::Byte, 1, &R::FTimeFromOpeningToClosing),
    Row("KeypadDataFormat", G::Device, E::Byte, 2, &R::FKeypadDataFormat),
    Row("RSDataChannel", G::Device, E::Bit, 3, &R::FRSDataChannel).at(0).sent()
        .named("RS485 функц-й переключатель").list(OffOn),
    Row("KeyboardDataChannel", G::Device, E::Bit, 3, &R::FKeyboardDataChannel).at(1).sent()
        .named("HID-клавиатура").list(OffOn),
    Row("NetworkActiveUploads", G::Device, E::Bit, 3, &R::FNetworkActiveUploads).at(2),
    Row("RSActiveUpload", G::Device, E::Bit, 3, &R::FRSActiveUpload).at(3).sent()
        .named("RS485 автоматическая загрузка").list(OffOn),
    Row("OperatingMode", G::Device, E::Byte, 4, &R::FOperatingMode),
    Row("ProductKey", G::Device, E::Text, 5, &R::FProductKey).at(6).sent().key(1).named("Производитель"),
    Row("Baud", G::Device, E::Byte, 11, &R::FBaud).sent().key(2)
        .named("Скорость передачи", "Cкорость передачи").list(Bauds),
    Row("KeyLight", G::Device, E::Byte, 12, &R::FKeyLight).sent(true).key(18).named("Подсветка клавиш")
        .list(KeyLights).onlyIn(Carrier::LongDeviceBlock),

    // Connection block (129): the Wiegand output, 32 bytes.
    Row("WiegandFormat", G::Wiegand, E::Byte, 0, &R::FWiegandFormat).sent(true).key(3).named("Wiegand формат")
        .list(WiegandFormats, true),
    Row("WiegandPulseWidth", G::Wiegand, E::Byte, 1, &R::FWiegandPulseWidth).sent(true).key(4)
        .named("Ширина импульса").number(1, 99),
    Row("WiegandPulseInterval", G::Wiegand, E::Byte, 2, &R::FWiegandPulseInterval).sent(true).key(5)
        .named("Интервал импульсов").number(0, 89),
    Row("WiegandOutputFormat", G::Wiegand, E::Byte, 3, &R::FWiegandOutputFormat).sent(true).key(6)
        .named("Выходной формат").list(Orders),
    // The simple page's write leaves the parity as the reader holds it.
    Row("WiegandWhetherToCheck", G::Wiegand, E::Byte, 4, &R::FWiegandWhetherToCheck).sent().key(7)
        .named("Четность").list(OffOn),

    // QR block (130), 31 bytes.
    Row("QRDoorID", G::QR, E::Byte, 0, &R::FQRDoorID),
    Row("QRPasswordLength", G::QR, E::Byte, 1, &R::FQRPasswordLength),
    Row("QRFillLightWorkingMode", G::QR, E::Byte, 26, &R::FQRFillLightWorkingMode),
    Row("QROperatingMode", G::QR, E::Byte, 27, &R::FQROperatingMode).sent().named("Режим QR-кода")
        .list(QRModes, true),
    Row("QRAntiCopyingTime", G::QR, E::Byte, 28, &R::FQRAntiCopyingTime),
    Row("QRDIDOutput", G::QR, E::Byte, 29, &R::FQRDIDOutput),
    Row("QRRepeatSwipeTime", G::QR, E::Byte, 30, &R::FQRRepeatSwipeTime).sent().key(8)
        .named("Повторное считывание").list(RepeatPauses),

    // Card block (128), 49 bytes. The keys and identifiers are shown and sent back as read.
    Row("MFCardSecretKey", G::Card, E::Hex, 0, &R::FMFCardSecretKey).at(6).sent().named("MF ключ").hex(),
    Row("MFCardBlockNumber", G::Card, E::Byte, 6, &R::FMFCardBlockNumber).sent().named("Начальный блок")
        .number(0, 64),
    Row("MFOffsetWithinCardBlock", G::Card, E::Byte, 7, &R::FMFOffsetWithinCardBlock).sent()
        .named("Начальный байт").number(0, 8),
    Row("CPUUserKey", G::Card, E::Hex, 8, &R::FCPUUserKey).at(16).sent().named("CPU ключ").hex(),
    Row("CPUCardDFID", G::Card, E::HexHighFirst, 24, &R::FCPUCardDFID).at(2).sent().named("ID каталога").hex(),
    Row("CPUCardEFID", G::Card, E::Word, 26, &R::FCPUCardEFID).at(2).sent().named("ID файла").readOnly(65535),
    Row("CPUCard", G::Card, E::Bit, 29, &R::FCPUCard).at(0).sent().named("CPU карта").flag(),
    Row("MFCard", G::Card, E::Bit, 29, &R::FMFCard).at(1).sent().named("MF карта").flag(),
    Row("IDCard", G::Card, E::Bit, 29, &R::FIDCard).at(4).sent().named("ID карта").flag(),
    Row("AplusCard", G::Card, E::Bit, 29, &R::FAplusCard).at(5).sent().named("Aplus карта").flag(),
    Row("ReadCPUCard", G::Card, E::Bit, 30, &R::FReadCPUCard).at(0).sent().named("CPU карта").list(Reports),
    Row("ReadMFCard", G::Card, E::Bit, 30, &R::FReadMFCard).at(1).sent().named("MF карта").list(Reports),
    Row("ReadIDCard", G::Card, E::Bit, 30, &R::FReadIDCard).at(2).sent().named("ID карта").list(Reports),
    Row("ReadAplusCard", G::Card, E::Bit, 30, &R::FReadAplusCard).at(4).sent().named("Aplus карта")
        .list(Reports),
    Row("PriorChoice", G::Card, E::Byte, 31, &R::FPriorChoice).sent().named("Выбор приоритета")
        .list(Priorities),
    Row("ContentSartbyte", G::Card, E::Byte, 34, &R::FContentSartbyte).sent(true).key(9)
        .named("Данные: Начальный байт", "Начальный байт").number(0, 15),
    Row("ContentLength", G::Card, E::Byte, 35, &R::FContentLength).sent(true).key(10)
        .named("Данные: Длина", "Длина").number(1, 16),
    Row("FourByteCardSartbyte", G::Card, E::Byte, 42, &R::FFourByteCardSartbyte).sent(true).key(12)
        .named("4-байтовая карта: Начальный байт", "Начальный байт").number(0, 3),
    Row("FourByteCardLength", G::Card, E::Byte, 43, &R::FFourByteCardLength).sent(true).key(13)
        .named("4-байтовая карта: Длина", "Длина").number(1, 4),
    Row("EightByteCardSartbyte", G::Card, E::Byte, 44, &R::FEightByteCardSartbyte).sent(true).key(15)
        .named("8-байтовая карта: Начальный байт", "Начальный байт").number(0, 7),
    Row("EightByteCardLength", G::Card, E::Byte, 45, &R::FEightByteCardLength).sent(true).key(16)
        .named("8-байтовая карта: Длина", "Длина").number(1, 8),
    Row("MFCardKeyAuthentication", G::Card, E::Bit, 46, &R::FMFCardKeyAuthentication).at(0),
    Row("CPUKeyAuthentication", G::Card, E::Bit, 46, &R::FCPUKeyAuthentication).at(1),
    Row("FourByteCardOrder", G::Card, E::Bit, 47, &R::FFourByteCardOrder).at(0).sent(true).key(14)
        .named("4-байтовая карта: Порядок байтов", "Порядок байтов").list(Orders),
    Row("EightByteCardOrder", G::Card, E::Bit, 47, &R::FEightByteCardOrder).at(1).sent(true).key(17)
        .named("8-байтовая карта: Порядок байтов", "Порядок байтов").list(Orders),
    Row("ContentOrder", G::Card, E::Bit, 47, &R::FContentOrder).at(2).sent(true).key(11)
        .named("Данные: Порядок байтов", "Порядок байтов").list(Orders),
    Row("NFCSwitch", G::Card, E::Byte, 48, &R::FNFCSwitch).sent().named("Включение NFC").flag(),
};
// clang-format on

const std::array<ReaderValue, std::size(Rows)> Values = [] {
    std::array<ReaderValue, std::size(Rows)> values{};
    std::copy(std::begin(Rows), std::end(Rows), values.begin());
    return values;
}();

const std::vector<const ReaderValue*> Properties = [] {
    std::vector<const ReaderValue*> properties;
    for (const ReaderValue& value : Values)
        if (value.configOrder > 0)
            properties.push_back(&value);
    std::sort(properties.begin(), properties.end(),
              [](const ReaderValue* a, const ReaderValue* b) { return a->configOrder < b->configOrder; });
    return properties;
}();

// The product key the reader would hold after a write of this text, as the connect reads it.
QString keyAsHeld(const ReaderValue& value, const QString& key) {
    std::vector<std::uint8_t> bytes(std::size_t(value.size), 0);
    for (std::size_t k = 0; k < bytes.size() && k < std::size_t(key.size()); ++k)
        bytes[k] = std::uint8_t(key[qsizetype(k)].unicode());
    return BytesToText(bytes.data(), bytes.size());
}

const QString MakerMark = QStringLiteral("quarn");
} // namespace

int ReaderValue::number(const TQRReader& record) const {
    if (const auto* byte = std::get_if<std::uint8_t TQRReader::*>(&member))
        return record.**byte;
    if (const auto* integer = std::get_if<std::int32_t TQRReader::*>(&member))
        return record.**integer;
    return 0;
}

void ReaderValue::setNumber(TQRReader& record, int value) const {
    if (const auto* byte = std::get_if<std::uint8_t TQRReader::*>(&member))
        record.** byte = std::uint8_t(value);
    else if (const auto* integer = std::get_if<std::int32_t TQRReader::*>(&member))
        record.** integer = value;
}

std::span<const ReaderValue> ReaderValues() {
    return Values;
}

const ReaderValue* FindReaderValue(const QString& name) {
    for (const ReaderValue& value : Values)
        if (EqualsIgnoringAsciiCase(name, QLatin1String(value.name)))
            return &value;
    return nullptr;
}

std::span<const ReaderValue* const> ConfigurationProperties() {
    return Properties;
}

const ReaderValue* FindConfigProperty(const QString& name) {
    const ReaderValue* value = FindReaderValue(name);
    return value && value->configOrder > 0 ? value : nullptr;
}

bool IsSettable(const ReaderValue& value) {
    return value.written && (value.kind == K::Number || value.kind == K::List || value.kind == K::Flag);
}

std::vector<const ReaderValue*> SettableValues() {
    std::vector<const ReaderValue*> settable;
    for (const ReaderValue& value : Values)
        if (IsSettable(value))
            settable.push_back(&value);
    return settable;
}

const ReaderValue* FindSettableValue(const QString& name) {
    const ReaderValue* value = FindReaderValue(name);
    return value && IsSettable(*value) ? value : nullptr;
}

QString SettableValueNames() {
    QStringList names;
    for (const ReaderValue* value : SettableValues())
        names << QLatin1String(value->name);
    return names.join(QStringLiteral(", "));
}

std::vector<ShownItem> OfferedItems(const ReaderValue& value, bool simpleMode) {
    std::vector<ShownItem> items;
    if (value.kind == K::List) {
        for (const ValueItem& item : value.items)
            if (!simpleMode || item.simple)
                items.push_back({item.value, QString::fromUtf8(item.text)});
    } else {
        for (int number = value.low; number <= value.high; ++number)
            items.push_back({number, QString::number(number)});
    }
    return items;
}

bool Offers(const ReaderValue& value, int number) {
    if (value.kind == K::List)
        return std::any_of(value.items.begin(), value.items.end(),
                           [number](const ValueItem& item) { return item.value == number; });
    return number >= value.low && number <= value.high;
}

QString AcceptedValues(const ReaderValue& value) {
    if (value.isText())
        return MakerMark.toUpper();
    if (value.kind != K::List)
        return QStringLiteral("%1..%2").arg(value.low).arg(value.high);
    QStringList items;
    for (const ValueItem& item : value.items)
        items << QStringLiteral("%1 (%2)").arg(item.value).arg(QString::fromUtf8(item.text));
    return items.join(QStringLiteral(", "));
}

QString ItemText(const ReaderValue& value, int number) {
    for (const ValueItem& item : value.items)
        if (item.value == number)
            return QString::fromUtf8(item.text);
    return QString();
}

QString ShownValue(const ReaderValue& value, const TQRReader& record) {
    if (value.isText())
        return value.text(record);
    const QString item = ItemText(value, value.number(record));
    return item.isEmpty() ? QString::number(value.number(record)) : item;
}

QString PrintedValue(const ReaderValue& value, const TQRReader& record) {
    if (value.isText())
        return value.text(record);
    const QString number = QString::number(value.number(record));
    const QString item = ItemText(value, value.number(record));
    return item.isEmpty() || item == number ? number : QStringLiteral("%1 (%2)").arg(number, item);
}

std::optional<int> ParseSettableValue(const ReaderValue& value, const QString& text, QString& refusal) {
    const QString trimmed = text.trimmed();
    // An item's text first: the baud list's items are numbers themselves.
    for (const ValueItem& item : value.items)
        if (trimmed.compare(QString::fromUtf8(item.text), Qt::CaseInsensitive) == 0)
            return item.value;
    bool numeric = false;
    const int number = trimmed.toInt(&numeric, 10);
    if (numeric && Offers(value, number))
        return number;
    refusal = QStringLiteral("Недопустимое значение \"%1\" параметра %2, допустимы: %3")
                  .arg(text, QLatin1String(value.name), AcceptedValues(value));
    return std::nullopt;
}

bool AcceptsConfigured(const ReaderValue& value, const TQRReader& record, QString& refusal) {
    QString shown;
    if (value.isText()) {
        // Only a key the block holds as it is and the connect admits: any other would lock the
        // program out of the reader it has just written.
        const QString& key = value.text(record);
        const QString held = keyAsHeld(value, key);
        if (held == key && IsMakerMark(held))
            return true;
        shown = u'"' + key + u'"';
    } else {
        if (Offers(value, value.number(record)))
            return true;
        shown = QString::number(value.number(record));
    }
    refusal = QStringLiteral("%1: %2 не допускается; допустимо: %3")
                  .arg(QLatin1String(value.name), shown, AcceptedValues(value));
    return false;
}

bool IsMakerMark(const QString& productKey) {
    return productKey.toLower() == MakerMark;
}

bool Carries(const ReaderValue& value, const TQRReader& record) {
    // A record whose device block was never read may stand for any reader.
    return value.carrier == Carrier::Every || record.FDeviceBlockLength != 12;
}

QString NotCarriedText(const ReaderValue& value, const TQRReader& record, bool byLabel) {
    return QStringLiteral("%1: не записывается — считыватель %2 не поддерживает этот параметр")
        .arg(byLabel ? QString::fromUtf8(value.label) : QLatin1String(value.name), record.FModelName);
}
