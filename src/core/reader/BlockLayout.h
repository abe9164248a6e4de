#pragma once

#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The block codecs' common part: the values of a block where the reader catalogue places them.
// A codec patches the answer exactly as long as the reader sent it; a byte beyond that length
// is neither read nor written, so a short answer goes back short.

// Bits of a byte that are no value's but the reader's own: a write sends them back as read.
// Every other bit of a byte that holds written flags goes back as 0.
struct KeptBits {
    std::size_t byte;
    std::uint8_t mask;
};

inline void Put(std::span<std::uint8_t> block, std::size_t index, std::uint8_t value) {
    if (index < block.size())
        block[index] = value;
}

// Which values a write sends: those of every block write, or the simple page's.
enum class BlockWrite { Full, Simple };

// The block's values into the record; values in the bytes Skipped keep the record's.
void DecodeValues(BlockGroup block, std::span<const std::uint8_t> bytes, TQRReader& record,
                  std::span<const std::size_t> skipped = {});
// The written values of the record into the answer; a blank product key leaves the reader's.
void EncodeValues(BlockGroup block, BlockWrite write, const TQRReader& record, std::span<std::uint8_t> bytes,
                  std::span<const KeptBits> kept = {});
// EConvertError for a hexadecimal text of the block that is not hexadecimal as far as the
// block takes it: called before anything is sent.
void CheckEncodable(BlockGroup block, const TQRReader& record);
