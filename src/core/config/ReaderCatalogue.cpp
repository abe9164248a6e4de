/*
 * Builds one table of reader values from ReaderValueRows, plus the configuration property set as
 * pointers into that table sorted by configOrder. Lookups, settable checks, offered items, display
 * and print strings, parsing and validation are all answered from those rows. Values are read and
 * written on a TQRReader through each row's member pointer: number and setNumber serve byte and
 * 32-bit members, and text and setText serve QString members. Every pointer handed out points into
 * Values, which lives for the whole program.
 */
#include "config/ReaderCatalogue.h"

#include "base/AsciiCase.h"
#include "base/ReaderText.h"

#include <algorithm>
#include <array>

namespace {
using K = ValueKind;
using reader_values::ReaderValueRows;

// Built once at static initialisation, with exactly as many entries as ReaderValueRows, in the
// same order.
const std::array<ReaderValue, std::size(ReaderValueRows)> Values = [] {
    std::array<ReaderValue, std::size(ReaderValueRows)> values{};
    std::copy(std::begin(ReaderValueRows), std::end(ReaderValueRows), values.begin());
    return values;
}();

// Defined after Values in the same file, so Values is already filled when this runs. Rows with
// configOrder 0 are left out, and orders 3, 1, 2 come out as 1, 2, 3.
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
    // The buffer is exactly size bytes of zeros. A shorter key leaves trailing zeros, a longer key
    // is cut to size characters, and each character keeps only its low 8 bits.
    std::vector<std::uint8_t> bytes(std::size_t(value.size), 0);
    for (std::size_t k = 0; k < bytes.size() && k < std::size_t(key.size()); ++k)
        bytes[k] = std::uint8_t(key[qsizetype(k)].unicode());
    return BytesToText(bytes.data(), bytes.size());
}

const QString MakerMark = QStringLiteral("quarn");
} // namespace

// Reads a byte or 32-bit member widened to int; a QString member yields 0.
int ReaderValue::number(const TQRReader& record) const {
    if (const auto* byte = std::get_if<std::uint8_t TQRReader::*>(&member))
        return record.**byte;
    if (const auto* integer = std::get_if<std::int32_t TQRReader::*>(&member))
        return record.**integer;
    return 0;
}

// A byte member keeps only the low 8 bits, so 300 becomes 44; a QString member is left untouched.
void ReaderValue::setNumber(TQRReader& record, int value) const {
    if (const auto* byte = std::get_if<std::uint8_t TQRReader::*>(&member))
        record.** byte = std::uint8_t(value);
    else if (const auto* integer = std::get_if<std::int32_t TQRReader::*>(&member))
        record.** integer = value;
}

// For text values only: std::get throws std::bad_variant_access on a numeric member, so check
// isText first.
const QString& ReaderValue::text(const TQRReader& record) const {
    return record.*std::get<QString TQRReader::*>(member);
}

void ReaderValue::setText(TQRReader& record, const QString& value) const {
    record.*std::get<QString TQRReader::*>(member) = value;
}

std::span<const ReaderValue> ReaderValues() {
    return Values;
}

// Linear scan in table order; the first matching name wins.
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

// HexText and ReadOnly values never qualify, and neither does any value a block write does not
// send.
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

// Only lists are filtered by simpleMode. Any other kind spans low..high, so a flag gives 0 and 1,
// and a number 1..99 gives 99 items.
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

// Lists match by item value, not position, so a number falling in a gap between item values is
// refused.
bool Offers(const ReaderValue& value, int number) {
    if (value.kind == K::List)
        return std::any_of(value.items.begin(), value.items.end(),
                           [number](const ValueItem& item) { return item.value == number; });
    return number >= value.low && number <= value.high;
}

// A text value accepts only the maker mark, which is shown in upper case.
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

// The item text wins; a number no item holds falls back to its digits.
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
    // An item whose text equals its own number prints once, as "5" rather than "5 (5)".
    return item.isEmpty() || item == number ? number : QStringLiteral("%1 (%2)").arg(number, item);
}

// Take a list whose items read "115200" (value 0) and "57600" (value 1). "57600" matches the text
// and gives 1, while "1" matches no text, parses as 1 and passes Offers. Base 10 refuses "0x10".
// refusal is written only on failure and quotes the untrimmed text.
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
        // Both tests are needed. The mark compares without regard to case, so "QUARN" passes when
        // it fits in size bytes. A key cut by size, or one with a character above 255, no longer
        // equals what keyAsHeld returns and is refused.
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

// A value counts as not carried only when it is a LongDeviceBlock value and the record's device
// block length is exactly 12.
bool Carries(const ReaderValue& value, const TQRReader& record) {
    // A record whose device block was never read may stand for any reader.
    return value.carrier == Carrier::Every || record.FDeviceBlockLength != 12;
}

// byLabel picks the label; otherwise the configuration name is used. The model name comes from the
// record.
QString NotCarriedText(const ReaderValue& value, const TQRReader& record, bool byLabel) {
    return QStringLiteral("%1: не записывается — считыватель %2 не поддерживает этот параметр")
        .arg(byLabel ? QString::fromUtf8(value.label) : QLatin1String(value.name), record.FModelName);
}
