#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <variant>

class TQRReader;

// What the program knows about one value a reader holds. The record declares each value beside
// its row (config/QRReader.h); the reader catalogue (config/ReaderCatalogue.h) answers from the
// rows.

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
    const QString& text(const TQRReader& record) const;
    void setText(TQRReader& record, const QString& value) const;
    // What the pages show beside the control.
    QString shownLabel() const { return QString::fromUtf8(pageLabel ? pageLabel : label); }
};

// A row of the record's value table: it starts with the value's place and member and is
// completed by what applies to it.
struct ValueRow : ReaderValue {
    constexpr ValueRow(const char* name, BlockGroup block, Encoding encoding, int byte, ValueMember member)
        : ReaderValue{name,
                      block,
                      encoding,
                      byte,
                      0,
                      1,
                      member,
                      false,
                      false,
                      0,
                      nullptr,
                      nullptr,
                      ValueKind::ReadOnly,
                      0,
                      255,
                      {},
                      false,
                      Carrier::Every} {}
    constexpr ValueRow at(int bitOrSize) const {
        ValueRow r = *this;
        (encoding == Encoding::Bit ? r.bit : r.size) = bitOrSize;
        return r;
    }
    // Sent by every write of its block; simple: by the simple page's write too.
    constexpr ValueRow sent(bool simple = false) const {
        ValueRow r = *this;
        r.written = true;
        r.simpleWrite = simple;
        return r;
    }
    constexpr ValueRow key(int order) const {
        ValueRow r = *this;
        r.configOrder = order;
        return r;
    }
    constexpr ValueRow named(const char* text, const char* onPage = nullptr) const {
        ValueRow r = *this;
        r.label = text;
        r.pageLabel = onPage;
        return r;
    }
    constexpr ValueRow number(int from, int to) const {
        ValueRow r = *this;
        r.kind = ValueKind::Number;
        r.low = from;
        r.high = to;
        return r;
    }
    constexpr ValueRow list(std::span<const ValueItem> choices, bool withCodes = false) const {
        ValueRow r = *this;
        r.kind = ValueKind::List;
        r.items = choices;
        r.coded = withCodes;
        return r;
    }
    constexpr ValueRow flag() const { return number(0, 1).kind_(ValueKind::Flag); }
    constexpr ValueRow hex() const { return kind_(ValueKind::HexText); }
    constexpr ValueRow readOnly(int to = 255) const {
        ValueRow r = kind_(ValueKind::ReadOnly);
        r.high = to;
        return r;
    }
    constexpr ValueRow onlyIn(Carrier by) const {
        ValueRow r = *this;
        r.carrier = by;
        return r;
    }

private:
    constexpr ValueRow kind_(ValueKind k) const {
        ValueRow r = *this;
        r.kind = k;
        return r;
    }
};
