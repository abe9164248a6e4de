/*
 * Maps the QR block to and from the record's QR group through the shared layout tables; an answer
 * is accepted only at exactly 31 bytes.
 */
#include "reader/QRBlock.h"

#include "reader/BlockLayout.h"

namespace QRBlock {
bool AcceptsLength(std::int32_t length) {
    return length == 31;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    DecodeValues(BlockGroup::QR, block, record);
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::QR, BlockWrite::Full, record, block);
}
} // namespace QRBlock
