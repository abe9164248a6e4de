#include "reader/BlockLayout.h"

void ReadByteFields(std::span<const ByteField> fields, std::span<const std::uint8_t> block,
                    TQRReader& record) {
    for (const ByteField& f : fields)
        if (f.index < block.size())
            record.*f.field = block[f.index];
}

void WriteByteFields(std::span<const ByteField> fields, const TQRReader& record,
                     std::span<std::uint8_t> block) {
    for (const ByteField& f : fields)
        if (f.written)
            Put(block, f.index, record.*f.field);
}

void ReadFlags(std::span<const FlagBit> flags, std::uint8_t byte, TQRReader& record) {
    for (const FlagBit& f : flags)
        record.*f.field = (byte >> f.bit) & 1;
}

void WriteFlags(std::span<const FlagBit> flags, std::uint8_t keptBits, const TQRReader& record,
                std::span<std::uint8_t> block, std::size_t index) {
    if (index >= block.size())
        return;
    std::uint8_t value = 0;
    for (const FlagBit& f : flags) {
        const std::uint8_t mask = std::uint8_t(1u << f.bit);
        if (!f.written)
            keptBits |= mask;
        else if (record.*f.field & 1)
            value |= mask;
    }
    block[index] = std::uint8_t(value | (block[index] & keptBits));
}
