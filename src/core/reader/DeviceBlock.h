#pragma once

#include "config/QRReader.h"

#include <cstdint>
#include <span>

// The device block (code 131): RS485 address, output channels, baud rate, key backlight and
// the product key. 12 bytes, or 13 with the key backlight byte.
namespace DeviceBlock {
bool AcceptsLength(std::int32_t length);
// block: an accepted answer.
// Also notes the block's length: the key backlight lives only in a 13-byte block.
void Decode(std::span<const std::uint8_t> block, TQRReader& record);
// The record's device fields into an accepted answer; everything else stays as read.
void Patch(const TQRReader& record, std::span<std::uint8_t> block);
// Only the key backlight, for the simple page's write.
void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block);
} // namespace DeviceBlock
