#include "reader/CardBlock.h"

#include "reader/BlockLayout.h"

namespace CardBlock {
namespace {
constexpr std::size_t FlagsMarker = 28;
// Bytes 29 and 30 hold card-type flags only when byte 28 says so; a write always says so.
constexpr std::uint8_t FlagsValid = 128;
constexpr std::size_t CardTypeBytes[] = {29, 30};
// Bits 2 and 3 of the card types and bit 3 of the reports are the reader's; the other bits
// of those bytes and of the byte orders that no value holds go back as 0.
constexpr KeptBits Kept[] = {{29, 0x0C}, {30, 0x08}};
} // namespace

void CheckKeys(const TQRReader& record) {
    CheckEncodable(BlockGroup::Card, record);
}

bool AcceptsLength(std::int32_t length) {
    return length == 49;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    const bool typesValid = block.size() > FlagsMarker && block[FlagsMarker] == FlagsValid;
    DecodeValues(BlockGroup::Card, block, record,
                 typesValid ? std::span<const std::size_t>() : std::span<const std::size_t>(CardTypeBytes));
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    Put(block, FlagsMarker, FlagsValid);
    EncodeValues(BlockGroup::Card, BlockWrite::Full, record, block, Kept);
}

void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::Card, BlockWrite::Simple, record, block);
}
} // namespace CardBlock
