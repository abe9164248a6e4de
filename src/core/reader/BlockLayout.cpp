/*
 * Moves values between a reader's answer bytes and a TQRReader record using the catalogue from
 * ReaderValues. Each entry there gives a block, byte offset, size, bit and encoding. DecodeValues
 * sets each value of the block that lies wholly inside the answer. EncodeValues writes the values
 * the write mode sends through Put, which drops bytes past the answer, and gathers flag bits per
 * byte to merge into each byte after the loop. CheckEncodable runs the same HexPairs conversion
 * ahead of time, so a bad text fails before a block is sent.
 */
#include "reader/BlockLayout.h"

#include "base/ReaderText.h"
#include "reader/HexText.h"

#include <algorithm>
#include <map>

namespace {
bool sends(const ReaderValue& value, BlockWrite write) {
    return write == BlockWrite::Full ? value.written : value.simpleWrite;
}

// The offset is added as int before the conversion to size_t.
std::size_t at(const ReaderValue& value, int offset = 0) {
    return std::size_t(value.byte + offset);
}

void encodeText(const ReaderValue& value, const QString& text, std::span<std::uint8_t> bytes) {
    // A text blank after TrimControl leaves the reader's bytes. Otherwise exactly value.size bytes
    // are written from the untrimmed text, each the low byte of a UTF-16 unit, padded with 0: size
    // 4 and "AB" give 'A','B',0,0.
    if (TrimControl(text).isEmpty())
        return;
    for (int k = 0; k < value.size; ++k)
        Put(bytes, at(value, k), k < text.size() ? std::uint8_t(text[k].unicode()) : 0);
}
} // namespace

void DecodeValues(BlockGroup block, std::span<const std::uint8_t> bytes, TQRReader& record,
                  std::span<const std::size_t> skipped) {
    for (const ReaderValue& value : ReaderValues()) {
        if (value.block != block || std::find(skipped.begin(), skipped.end(), at(value)) != skipped.end())
            continue;
        // Byte and Bit take one byte, every other encoding value.size bytes. A value reaching past
        // a short answer keeps the record's value.
        const std::size_t end =
            at(value, value.encoding == Encoding::Byte || value.encoding == Encoding::Bit ? 1 : value.size);
        if (end > bytes.size())
            continue;
        const std::span<const std::uint8_t> own = bytes.subspan(at(value), end - at(value));
        switch (value.encoding) {
        case Encoding::Byte:
            value.setNumber(record, own[0]);
            break;
        case Encoding::Bit:
            value.setNumber(record, (own[0] >> value.bit) & 1);
            break;
        case Encoding::Word:
            // Low byte first: 0x34 then 0x12 give 0x1234, i.e. 4660.
            value.setNumber(record, own[1] * 256 + own[0]);
            break;
        case Encoding::Hex:
            value.setText(record, HexText(own));
            break;
        case Encoding::HexHighFirst: {
            // The two bytes are swapped, so the hex text shows the high byte first, as for Word.
            const std::uint8_t highFirst[] = {own[1], own[0]};
            value.setText(record, HexText(highFirst));
            break;
        }
        case Encoding::Text:
            value.setText(record, BytesToText(own.data(), own.size()));
            break;
        }
    }
}

void EncodeValues(BlockGroup block, BlockWrite write, const TQRReader& record, std::span<std::uint8_t> bytes,
                  std::span<const KeptBits> kept) {
    struct Flags {
        // sent: the bits this write sends; set: those of them that are 1; others: bits of flag
        // values this mode does not send.
        std::uint8_t sent = 0, set = 0, others = 0;
    };
    std::map<std::size_t, Flags> flagBytes;
    for (const ReaderValue& value : ReaderValues()) {
        if (value.block != block)
            continue;
        if (value.encoding == Encoding::Bit) {
            Flags& flags = flagBytes[at(value)];
            const std::uint8_t mask = std::uint8_t(1u << value.bit);
            // An entry is made for every flag byte of the block, even when nothing in it is sent;
            // the merge below skips those.
            if (!sends(value, write))
                flags.others |= mask;
            else if (value.number(record) & 1)
                flags.set |= mask, flags.sent |= mask;
            else
                flags.sent |= mask;
            continue;
        }
        if (!sends(value, write))
            continue;
        switch (value.encoding) {
        case Encoding::Byte:
            Put(bytes, at(value), std::uint8_t(value.number(record)));
            break;
        case Encoding::Word:
            Put(bytes, at(value), std::uint8_t(value.number(record)));
            Put(bytes, at(value, 1), std::uint8_t(value.number(record) >> 8));
            break;
        case Encoding::Hex: {
            // Only as many bytes as HexPairs returns are written; any further bytes of the value
            // keep the reader's.
            const std::vector<std::uint8_t> pairs = HexPairs(value.text(record), std::size_t(value.size));
            for (std::size_t i = 0; i < pairs.size(); ++i)
                Put(bytes, at(value) + i, pairs[i]);
            break;
        }
        case Encoding::HexHighFirst: {
            // The first pair goes to the higher byte, mirroring the swap in DecodeValues.
            const std::vector<std::uint8_t> pairs = HexPairs(value.text(record), 2);
            if (pairs.size() > 0)
                Put(bytes, at(value, 1), pairs[0]);
            if (pairs.size() > 1)
                Put(bytes, at(value), pairs[1]);
            break;
        }
        case Encoding::Text:
            encodeText(value, value.text(record), bytes);
            break;
        case Encoding::Bit:
            break;
        }
    }
    // A byte of flags: the flags sent, the reader's bits of the others and of Kept, 0 elsewhere.
    for (const auto& [index, flags] : flagBytes) {
        // Bytes with no flag sent stay exactly as read, and bytes past the answer are skipped.
        if (flags.sent == 0 || index >= bytes.size())
            continue;
        std::uint8_t keep = flags.others;
        for (const KeptBits& k : kept)
            if (k.byte == index)
                keep |= k.mask;
        // Example: set 0001, sent 0011, others 0100, a kept mask 1000 and a reader byte 1110 give
        // keep 1100 and the result 1101; every other bit becomes 0.
        bytes[index] = std::uint8_t(flags.set | (bytes[index] & keep));
    }
}

void CheckEncodable(BlockGroup block, const TQRReader& record) {
    // Uses the written marks whatever the later write mode, and the size from the catalogue even
    // for HexHighFirst. The result is discarded; only an error counts.
    for (const ReaderValue& value : ReaderValues())
        if (value.block == block && value.written &&
            (value.encoding == Encoding::Hex || value.encoding == Encoding::HexHighFirst))
            HexPairs(value.text(record), std::size_t(value.size));
}
