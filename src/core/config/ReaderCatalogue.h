#pragma once

#include "config/QRReader.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// Everything the program knows about each value a reader holds, one row per value: where it
// lives in its block, which record member holds it, whether a write sends it, its key in the
// configuration text, its label and what the pages offer for it, and which readers carry it.
// The block codecs, the configuration text, the pages and the command line all read it.

// The reader's parameter blocks and the page groups that read and write them. Device, Wiegand
// (the connection block), QR and Card are one block each and one group of the developer pages;
// Simple is the simple page (parts of three blocks), All every block.
enum class BlockGroup { All, Device, Wiegand, QR, Card, Simple };

// One item of a page's list: the value the record holds and the text the page shows.
struct ValueItem {
    int value;
    const char* text;
    bool simple = true; // the simple page offers it too
};

enum class ValueKind {
    Number,   // a number in low..high
    List,     // one of the items
    Flag,     // 0 or 1, a check box
    HexText,  // hexadecimal pairs, shown as the reader holds them
    ReadOnly, // read from the reader, never edited on a page
};

// How the value sits in its block.
enum class Encoding {
    Byte,         // one byte; a wider record member keeps its low 8 bits
    Bit,          // one bit of a byte
    Word,         // 16 bits, low byte first
    Hex,          // size bytes, as two hexadecimal digits each, first byte first
    HexHighFirst, // two bytes as four digits, the second byte first
    Text,         // up to size characters, one byte each, then zero bytes
};

// Which readers hold the value.
enum class Carrier {
    Every,
    LongDeviceBlock, // only a reader whose device block is 13 bytes long
};

using ValueMember = std::variant<std::uint8_t TQRReader::*, std::int32_t TQRReader::*, QString TQRReader::*>;

struct ReaderValue {
    const char* name; // the record member without its F; the configuration key
    BlockGroup block;
    Encoding encoding;
    int byte;
    int bit = 0;  // Encoding::Bit
    int size = 1; // bytes (Hex, Text)
    ValueMember member;
    bool written = false;            // a write of the block sends it
    bool simpleWrite = false;        // the simple page's write sends it
    int configOrder = 0;             // its place in the configuration property set, 0 outside it
    const char* label = nullptr;     // what texts the program composes call it
    const char* pageLabel = nullptr; // the page's own label where it reads otherwise
    ValueKind kind = ValueKind::ReadOnly;
    int low = 0;
    int high = 255;
    std::span<const ValueItem> items;
    bool coded = false; // a list whose items carry codes rather than their positions
    Carrier carrier = Carrier::Every;

    bool isText() const { return std::holds_alternative<QString TQRReader::*>(member); }
    int number(const TQRReader& record) const;
    void setNumber(TQRReader& record, int value) const;
    const QString& text(const TQRReader& record) const {
        return record.*std::get<QString TQRReader::*>(member);
    }
    void setText(TQRReader& record, const QString& value) const {
        record.*std::get<QString TQRReader::*>(member) = value;
    }
    // What the pages show beside the control.
    QString shownLabel() const { return QString::fromUtf8(pageLabel ? pageLabel : label); }
};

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
