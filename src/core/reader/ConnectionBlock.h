#pragma once

#include "config/QRReader.h"

#include <cstdint>
#include <span>

// The connection block (code 129): the reader's Wiegand output in bytes 0..4 of 32.
namespace ConnectionBlock {
bool AcceptsLength(std::int32_t length);
void Decode(std::span<const std::uint8_t> block, TQRReader& record);
// Bytes 0..4 from the record, as far as the answer reaches.
void Patch(const TQRReader& record, std::span<std::uint8_t> block);
// Bytes 0..3 only: the simple page does not own the parity byte.
void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block);
} // namespace ConnectionBlock
