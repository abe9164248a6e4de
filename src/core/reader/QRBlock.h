#pragma once

#include "config/QRReader.h"

#include <cstdint>
#include <span>

// The QR block (code 130), 31 bytes: seven are read into the record, two are written.
namespace QRBlock {
bool AcceptsLength(std::int32_t length);
void Decode(std::span<const std::uint8_t> block, TQRReader& record);
// The operating mode (byte 27) and the repeat-read step (byte 30), as far as the answer reaches.
void Patch(const TQRReader& record, std::span<std::uint8_t> block);
} // namespace QRBlock
