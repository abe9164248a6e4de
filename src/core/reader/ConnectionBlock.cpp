/*
 * Maps the connection block to and from the record's Wiegand group through the shared layout
 * tables. The full and simple writes differ only in the BlockWrite mode they pass.
 */
#include "reader/ConnectionBlock.h"

#include "reader/BlockLayout.h"

namespace ConnectionBlock {
bool AcceptsLength(std::int32_t length) {
    return length == 32;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    DecodeValues(BlockGroup::Wiegand, block, record);
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::Wiegand, BlockWrite::Full, record, block);
}

void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::Wiegand, BlockWrite::Simple, record, block);
}
} // namespace ConnectionBlock
