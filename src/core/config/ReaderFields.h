#pragma once

#include "config/QRReader.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <variant>

// The record's values by name: every value the four blocks fill, and the values the parameter
// pages let a technician change, with the pages' ranges and lists. Names are the record's field
// names without their F (the configuration text's key where one exists).

// Where a value lives on the reader.
enum class ReaderBlock { Device, Connection, QR, Card };

using ReaderFieldMember =
    std::variant<std::uint8_t TQRReader::*, std::int32_t TQRReader::*, QString TQRReader::*>;

struct ReaderField {
    const char* name;
    ReaderBlock block;
    ReaderFieldMember member;
};

// Every value of the four blocks that the record holds, block by block in block order.
std::span<const ReaderField> ReaderBlockFields();

// One item of a page's list: the value the record holds and the text the page shows.
struct ValueChoice {
    int value;
    const char* text;
};

// The items of the pages' lists. A list without codes takes the item's position as its value.
namespace ReaderChoices {
extern const std::span<const ValueChoice> OffOn, KeyLight, Bauds, Orders, Reports, Priorities, WiegandFormats,
    QRModes, RepeatPauses;
}
// The items' texts, in order.
QStringList ChoiceTexts(std::span<const ValueChoice> choices);

// A value the pages edit. Without choices it is a number in low..high.
struct SettableField {
    const char* name;
    ReaderBlock block;
    std::variant<std::uint8_t TQRReader::*, std::int32_t TQRReader::*> member;
    int low;
    int high;
    std::span<const ValueChoice> choices;
};

std::span<const SettableField> SettableFields();
// The names, separated by ", ", for a message.
QString SettableFieldNames();
// Looks a name up without regard to the case of ASCII letters; nullptr when unknown.
const SettableField* FindSettableField(const QString& name);

int SettableValue(const TQRReader& record, const SettableField& field);
void SetSettableValue(TQRReader& record, const SettableField& field, int value);
// The value as a number, or the text of one of the field's items (without regard to case).
// Nothing when the text names no value the page offers; Refusal then says why.
std::optional<int> ParseSettableValue(const SettableField& field, const QString& text, QString& refusal);
// What the page shows for the value: the item's text, empty for a plain number or no item.
QString ChoiceText(const SettableField& field, int value);
// "0..255" or "0 (115200), 1 (57600), ...": what the field takes.
QString AcceptedValues(const SettableField& field);
