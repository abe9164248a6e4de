#pragma once

#include "config/QRReader.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

// Everything the program knows about each value a reader holds, read from the record's value
// table (config/QRReader.h), one row per value: where it lives in its block, which record member
// holds it, whether a write sends it, its key in the configuration text, its label and what the
// pages offer for it, and which readers carry it. The block codecs, the configuration text, the
// pages and the command line all ask here.

// Every value, block by block, each block in the order of its bytes.
std::span<const ReaderValue> ReaderValues();
// Looks a name up without regard to the case of ASCII letters only; nullptr when unknown.
const ReaderValue* FindReaderValue(const QString& name);

// The configuration property set in its order: what configuration texts carry and what Copy
// and Compare walk.
std::span<const ReaderValue* const> ConfigurationProperties();
const ReaderValue* FindConfigProperty(const QString& name);

// What a technician may change on the developer pages, and so with kavroqr-cli set.
bool IsSettable(const ReaderValue& value);
std::vector<const ReaderValue*> SettableValues();
const ReaderValue* FindSettableValue(const QString& name);
// The settable names, separated by ", ".
QString SettableValueNames();

// The items a list shows, in order: a list of numbers shows its range; in the simple mode a
// list shows only the items the simple page offers.
struct ShownItem {
    int value;
    QString text;
};
std::vector<ShownItem> OfferedItems(const ReaderValue& value, bool simpleMode = false);
// Whether a page offers the number: an item of the list, within the range, 0 or 1 for a flag.
bool Offers(const ReaderValue& value, int number);
// "0..255" or "0 (115200), 1 (57600), ...": what the value takes.
QString AcceptedValues(const ReaderValue& value);
// The item's text; empty for a plain number or a number no item stands for.
QString ItemText(const ReaderValue& value, int number);
// The value as the pages show it: the item's text, else the number or the text.
QString ShownValue(const ReaderValue& value, const TQRReader& record);
// The value as the command line prints it: "0 (115200)", "5", or the text.
QString PrintedValue(const ReaderValue& value, const TQRReader& record);

// A number for set: the number, or the text of one of the items (without regard to case).
// Nothing when no value the page offers; Refusal then says why.
std::optional<int> ParseSettableValue(const ReaderValue& value, const QString& text, QString& refusal);
// Whether a configuration text may carry this value: one the page offers, a product key the
// connect admits. Refusal names the key, the value and what is accepted.
bool AcceptsConfigured(const ReaderValue& value, const TQRReader& record, QString& refusal);

// Whether the connect admits a reader whose product key reads so.
bool IsMakerMark(const QString& productKey);

// Whether the reader the record stands for holds the value.
bool Carries(const ReaderValue& value, const TQRReader& record);
// "KeyLight: считыватель Kavro-QR-VE не поддерживает этот параметр" (or by the label).
QString NotCarriedText(const ReaderValue& value, const TQRReader& record, bool byLabel);
