/*
 * Maps the device block to and from the record's device group through the shared layout, accepting
 * answers of 12 or 13 bytes.
 */
#include "reader/DeviceBlock.h"

#include "base/ReaderText.h"
#include "reader/BlockLayout.h"

namespace DeviceBlock {
bool AcceptsLength(std::int32_t length) {
    return IsValueInRange(length, 12, 13);
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    DecodeValues(BlockGroup::Device, block, record);
    // A 12-byte answer stores 12 here, and a 13-byte answer stores 13.
    record.FDeviceBlockLength = std::uint8_t(block.size());
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::Device, BlockWrite::Full, record, block);
}

void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block) {
    EncodeValues(BlockGroup::Device, BlockWrite::Simple, record, block);
}
} // namespace DeviceBlock
