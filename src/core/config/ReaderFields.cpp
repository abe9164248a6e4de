/*
 * Holds two static tables keyed by the record's field names. One lists every value of the four
 * blocks with its member pointer; the other lists the subset the pages edit, each with either a
 * low..high range or a list of choices. Lookups scan the tables by name, and reading and writing
 * go through the member pointer with std::visit, converting to and from int. Parsing and the
 * accepted-values text both follow the rule in offered: with no choices the range decides,
 * otherwise only the choices' values count.
 */
#include "config/ReaderFields.h"

#include <algorithm>
#include <array>

namespace {
using R = TQRReader;
using B = ReaderBlock;

// Each list pairs the value the record stores with the page text. For OffOn, KeyLight, Bauds,
// Orders, Reports and Priorities the value equals the item's position.
constexpr ValueChoice OffOn[] = {{0, "Выкл"}, {1, "Вкл"}};
constexpr ValueChoice KeyLight[] = {{0, "Выкл"}, {1, "5 секунд"}};
constexpr ValueChoice Bauds[] = {{0, "115200"}, {1, "57600"}, {2, "38400"}, {3, "19200"}, {4, "9600"}};
constexpr ValueChoice Orders[] = {{0, "Прямой"}, {1, "Перевернутый"}};
constexpr ValueChoice Reports[] = {{0, "UID"}, {1, "Содержимое"}};
constexpr ValueChoice Priorities[] = {{0, "Приоритет CPU"}, {1, "Приоритет MF"}};
// These values are the format codes, not positions, so 26 is accepted and 1 is not.
constexpr ValueChoice WiegandFormats[] = {{26, "Wiegand 26"}, {34, "Wiegand 34"}, {42, "Wiegand 42"},
                                          {44, "Wiegand 44"}, {50, "Wiegand 50"}, {58, "Wiegand 58"},
                                          {66, "Wiegand 66"}};
// Codes jump from 0 to 4, so offered refuses 1, 2 and 3.
constexpr ValueChoice QRModes[] = {{0, "Не зашифрован/QR-код/Штрих-код"}, {4, "Чили"}, {5, "Аргентина"}};
constexpr ValueChoice RepeatPauses[] = {{0, "0 мс"},    {1, "500 мс"},  {2, "1000 мс"}, {3, "1500 мс"},
                                        {4, "2000 мс"}, {5, "2500 мс"}, {6, "3000 мс"}, {7, "3500 мс"},
                                        {8, "4000 мс"}, {9, "4500 мс"}, {10, "5000 мс"}};

// Kept block by block, as ReaderBlockFields promises its callers. These rows carry no limits;
// editing ranges and lists live only in Settable.
const ReaderField BlockFields[] = {
    {"RSAddress", B::Device, &R::FRSAddress},
    {"TimeFromOpeningToClosing", B::Device, &R::FTimeFromOpeningToClosing},
    {"KeypadDataFormat", B::Device, &R::FKeypadDataFormat},
    {"RSDataChannel", B::Device, &R::FRSDataChannel},
    {"KeyboardDataChannel", B::Device, &R::FKeyboardDataChannel},
    {"NetworkActiveUploads", B::Device, &R::FNetworkActiveUploads},
    {"RSActiveUpload", B::Device, &R::FRSActiveUpload},
    {"OperatingMode", B::Device, &R::FOperatingMode},
    {"ProductKey", B::Device, &R::FProductKey},
    {"Baud", B::Device, &R::FBaud},
    {"KeyLight", B::Device, &R::FKeyLight},
    {"WiegandFormat", B::Connection, &R::FWiegandFormat},
    {"WiegandPulseWidth", B::Connection, &R::FWiegandPulseWidth},
    {"WiegandPulseInterval", B::Connection, &R::FWiegandPulseInterval},
    {"WiegandOutputFormat", B::Connection, &R::FWiegandOutputFormat},
    {"WiegandWhetherToCheck", B::Connection, &R::FWiegandWhetherToCheck},
    {"QRDoorID", B::QR, &R::FQRDoorID},
    {"QRPasswordLength", B::QR, &R::FQRPasswordLength},
    {"QRFillLightWorkingMode", B::QR, &R::FQRFillLightWorkingMode},
    {"QROperatingMode", B::QR, &R::FQROperatingMode},
    {"QRAntiCopyingTime", B::QR, &R::FQRAntiCopyingTime},
    {"QRDIDOutput", B::QR, &R::FQRDIDOutput},
    {"QRRepeatSwipeTime", B::QR, &R::FQRRepeatSwipeTime},
    {"MFCardSecretKey", B::Card, &R::FMFCardSecretKey},
    {"CPUUserKey", B::Card, &R::FCPUUserKey},
    {"CPUCardDFID", B::Card, &R::FCPUCardDFID},
    {"CPUCardEFID", B::Card, &R::FCPUCardEFID},
    {"MFCardBlockNumber", B::Card, &R::FMFCardBlockNumber},
    {"MFOffsetWithinCardBlock", B::Card, &R::FMFOffsetWithinCardBlock},
    {"CPUCard", B::Card, &R::FCPUCard},
    {"MFCard", B::Card, &R::FMFCard},
    {"IDCard", B::Card, &R::FIDCard},
    {"AplusCard", B::Card, &R::FAplusCard},
    {"ReadCPUCard", B::Card, &R::FReadCPUCard},
    {"ReadMFCard", B::Card, &R::FReadMFCard},
    {"ReadIDCard", B::Card, &R::FReadIDCard},
    {"ReadAplusCard", B::Card, &R::FReadAplusCard},
    {"PriorChoice", B::Card, &R::FPriorChoice},
    {"NFCSwitch", B::Card, &R::FNFCSwitch},
    {"ContentSartbyte", B::Card, &R::FContentSartbyte},
    {"ContentLength", B::Card, &R::FContentLength},
    {"ContentOrder", B::Card, &R::FContentOrder},
    {"FourByteCardSartbyte", B::Card, &R::FFourByteCardSartbyte},
    {"FourByteCardLength", B::Card, &R::FFourByteCardLength},
    {"FourByteCardOrder", B::Card, &R::FFourByteCardOrder},
    {"EightByteCardSartbyte", B::Card, &R::FEightByteCardSartbyte},
    {"EightByteCardLength", B::Card, &R::FEightByteCardLength},
    {"EightByteCardOrder", B::Card, &R::FEightByteCardOrder},
    {"MFCardKeyAuthentication", B::Card, &R::FMFCardKeyAuthentication},
    {"CPUKeyAuthentication", B::Card, &R::FCPUKeyAuthentication},
};

// The controls of the developer pages; the key and identifier fields are display only. The
// numbered lists (start bytes, lengths) take their codes as a range.
const SettableField Settable[] = {
    {"RSAddress", B::Device, &R::FRSAddress, 0, 255, {}},
    {"Baud", B::Device, &R::FBaud, 0, 0, Bauds},
    {"KeyboardDataChannel", B::Device, &R::FKeyboardDataChannel, 0, 0, OffOn},
    {"RSDataChannel", B::Device, &R::FRSDataChannel, 0, 0, OffOn},
    {"RSActiveUpload", B::Device, &R::FRSActiveUpload, 0, 0, OffOn},
    {"KeyLight", B::Device, &R::FKeyLight, 0, 0, KeyLight},
    {"WiegandFormat", B::Connection, &R::FWiegandFormat, 0, 0, WiegandFormats},
    {"WiegandPulseWidth", B::Connection, &R::FWiegandPulseWidth, 1, 99, {}},
    {"WiegandPulseInterval", B::Connection, &R::FWiegandPulseInterval, 0, 89, {}},
    {"WiegandOutputFormat", B::Connection, &R::FWiegandOutputFormat, 0, 0, Orders},
    {"WiegandWhetherToCheck", B::Connection, &R::FWiegandWhetherToCheck, 0, 0, OffOn},
    {"QROperatingMode", B::QR, &R::FQROperatingMode, 0, 0, QRModes},
    {"QRRepeatSwipeTime", B::QR, &R::FQRRepeatSwipeTime, 0, 0, RepeatPauses},
    {"MFCardBlockNumber", B::Card, &R::FMFCardBlockNumber, 0, 64, {}},
    {"MFOffsetWithinCardBlock", B::Card, &R::FMFOffsetWithinCardBlock, 0, 8, {}},
    {"NFCSwitch", B::Card, &R::FNFCSwitch, 0, 1, {}},
    {"PriorChoice", B::Card, &R::FPriorChoice, 0, 0, Priorities},
    {"CPUCard", B::Card, &R::FCPUCard, 0, 1, {}},
    {"ReadCPUCard", B::Card, &R::FReadCPUCard, 0, 0, Reports},
    {"MFCard", B::Card, &R::FMFCard, 0, 1, {}},
    {"ReadMFCard", B::Card, &R::FReadMFCard, 0, 0, Reports},
    {"IDCard", B::Card, &R::FIDCard, 0, 1, {}},
    {"ReadIDCard", B::Card, &R::FReadIDCard, 0, 0, Reports},
    {"AplusCard", B::Card, &R::FAplusCard, 0, 1, {}},
    {"ReadAplusCard", B::Card, &R::FReadAplusCard, 0, 0, Reports},
    {"ContentSartbyte", B::Card, &R::FContentSartbyte, 0, 15, {}},
    {"ContentLength", B::Card, &R::FContentLength, 1, 16, {}},
    {"ContentOrder", B::Card, &R::FContentOrder, 0, 0, Orders},
    {"FourByteCardSartbyte", B::Card, &R::FFourByteCardSartbyte, 0, 3, {}},
    {"FourByteCardLength", B::Card, &R::FFourByteCardLength, 1, 4, {}},
    {"FourByteCardOrder", B::Card, &R::FFourByteCardOrder, 0, 0, Orders},
    {"EightByteCardSartbyte", B::Card, &R::FEightByteCardSartbyte, 0, 7, {}},
    {"EightByteCardLength", B::Card, &R::FEightByteCardLength, 1, 8, {}},
    {"EightByteCardOrder", B::Card, &R::FEightByteCardOrder, 0, 0, Orders},
};

// RSAddress has no choices and a range of 0..255, so it takes 255 but not 256. Baud has choices,
// so it takes 0..4 whatever its low and high of 0 say.
bool offered(const SettableField& field, int value) {
    if (field.choices.empty())
        return value >= field.low && value <= field.high;
    return std::any_of(field.choices.begin(), field.choices.end(),
                       [value](const ValueChoice& choice) { return choice.value == value; });
}
} // namespace

namespace ReaderChoices {
// The :: qualification reaches the arrays of the unnamed namespace; an unqualified OffOn here
// would name the span being declared. Each span views a static array, so it stays valid for the
// whole program.
const std::span<const ValueChoice> OffOn = ::OffOn, KeyLight = ::KeyLight, Bauds = ::Bauds, Orders = ::Orders,
                                   Reports = ::Reports, Priorities = ::Priorities,
                                   WiegandFormats = ::WiegandFormats, QRModes = ::QRModes,
                                   RepeatPauses = ::RepeatPauses;
} // namespace ReaderChoices

// Keeps the choices' order, so entry i of the result belongs to choices[i]. For coded lists such
// as WiegandFormats or QRModes, the value must come from choices[i].value, not from i.
QStringList ChoiceTexts(std::span<const ValueChoice> choices) {
    QStringList texts;
    for (const ValueChoice& choice : choices)
        texts << QString::fromUtf8(choice.text);
    return texts;
}

// Views the static table, which stays valid for the whole program.
std::span<const ReaderField> ReaderBlockFields() {
    return BlockFields;
}

std::span<const SettableField> SettableFields() {
    return Settable;
}

// Names come in table order: "RSAddress, Baud, KeyboardDataChannel, ...".
QString SettableFieldNames() {
    QStringList names;
    for (const SettableField& field : Settable)
        names << QLatin1String(field.name);
    return names.join(QStringLiteral(", "));
}

// Linear scan in table order returning the first match, so "rsaddress" finds RSAddress.
const SettableField* FindSettableField(const QString& name) {
    for (const SettableField& field : Settable)
        if (name.compare(QLatin1String(field.name), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

// Both alternatives are integer members, so the visit widens a byte or a 32-bit value to int.
int SettableValue(const TQRReader& record, const SettableField& field) {
    return std::visit([&record](auto member) { return int(record.*member); }, field.member);
}

void SetSettableValue(TQRReader& record, const SettableField& field, int value) {
    std::visit(
        [&](auto member) {
            // Casts to the member's own type, so a byte member keeps only the low 8 bits and 300
            // becomes 44. Values should therefore pass ParseSettableValue or offered first.
            record.*member = static_cast<std::remove_reference_t<decltype(record.*member)>>(value);
        },
        field.member);
}

// On Baud, "9600" matches an item text and gives 4, while "4" matches no text, parses to 4 and is
// offered. " 5 " trims to 5, which no choice holds, so it is refused. On WiegandFormat, "26" is
// not an item text (that is "Wiegand 26") but parses to the listed code 26.
std::optional<int> ParseSettableValue(const SettableField& field, const QString& text, QString& refusal) {
    const QString trimmed = text.trimmed();
    // An item's text first: the baud list's items are numbers themselves.
    const auto item =
        std::find_if(field.choices.begin(), field.choices.end(), [&](const ValueChoice& choice) {
            return trimmed.compare(QString::fromUtf8(choice.text), Qt::CaseInsensitive) == 0;
        });
    if (item != field.choices.end())
        return item->value;
    bool numeric = false;
    // Base 10 only, so "0x1A" fails to parse and falls through to the refusal.
    const int value = trimmed.toInt(&numeric, 10);
    if (numeric && offered(field, value))
        return value;
    // The message quotes the text as given, spaces included, and lists AcceptedValues; refusal is
    // left untouched on success.
    refusal = QStringLiteral("Недопустимое значение \"%1\" параметра %2, допустимы: %3")
                  .arg(text, QLatin1String(field.name), AcceptedValues(field));
    return std::nullopt;
}

// A range-only field has no choices and always yields an empty string, as does a value no choice
// holds.
QString ChoiceText(const SettableField& field, int value) {
    for (const ValueChoice& choice : field.choices)
        if (choice.value == value)
            return QString::fromUtf8(choice.text);
    return QString();
}

// RSAddress gives "0..255" and OffOn fields give "0 (Выкл), 1 (Вкл)". NFCSwitch, CPUCard and the
// other range-only 0/1 fields give "0..1".
QString AcceptedValues(const SettableField& field) {
    if (field.choices.empty())
        return QStringLiteral("%1..%2").arg(field.low).arg(field.high);
    QStringList items;
    for (const ValueChoice& choice : field.choices)
        items << QStringLiteral("%1 (%2)").arg(choice.value).arg(QString::fromUtf8(choice.text));
    return items.join(QStringLiteral(", "));
}
