#pragma once

#include "config/QRReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

// What the block codecs share. A codec patches the answer exactly as long as the reader sent
// it; a byte beyond that length is neither read nor written, so a short answer goes back short.

// A block byte held in a byte field of the record. A write sends only the written ones.
struct ByteField {
    std::size_t index;
    std::uint8_t TQRReader::*field;
    bool written;
};

// A record flag held in one bit of a block byte. A write keeps the reader's bit when the
// flag is not written.
struct FlagBit {
    unsigned bit;
    std::uint8_t TQRReader::*field;
    bool written;
};

inline void Put(std::span<std::uint8_t> block, std::size_t index, std::uint8_t value) {
    if (index < block.size())
        block[index] = value;
}

void ReadByteFields(std::span<const ByteField> fields, std::span<const std::uint8_t> block,
                    TQRReader& record);
void WriteByteFields(std::span<const ByteField> fields, const TQRReader& record,
                     std::span<std::uint8_t> block);

void ReadFlags(std::span<const FlagBit> flags, std::uint8_t byte, TQRReader& record);
// The byte at index becomes the reader's bits in keptBits and those of the flags not written,
// the record's written flags (the lowest bit of each field), and 0 everywhere else.
void WriteFlags(std::span<const FlagBit> flags, std::uint8_t keptBits, const TQRReader& record,
                std::span<std::uint8_t> block, std::size_t index);
