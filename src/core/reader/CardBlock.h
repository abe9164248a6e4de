#pragma once

#include "config/QRReader.h"

#include <cstdint>
#include <span>

// The card block (code 128), 49 bytes: card types, what each type reports, keys and
// identifiers, and how the reported bytes are cut and ordered.
namespace CardBlock {
// EConvertError for a key or identifier text that is not hexadecimal, before anything is sent.
void CheckKeys(const TQRReader& record);

bool AcceptsLength(std::int32_t length);
void Decode(std::span<const std::uint8_t> block, TQRReader& record);
// The record's card fields into the answer, as far as it reaches; the key authentication
// byte, the uninterpreted bytes and bits and the key bytes without a pair stay as read.
void Patch(const TQRReader& record, std::span<std::uint8_t> block);
// The simple page's output cuts and byte orders only (bytes 34, 35, 42..45 and 47).
void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block);
} // namespace CardBlock
