#pragma once

#include "config/ReaderFields.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

// What a write of several blocks left in the reader: the blocks it took and those it did not
// get, each in the order of the write. A write stops at its first failing block and undoes
// nothing, so the technician must learn which part of a configuration took.
struct WrittenBlocks {
    std::vector<ReaderBlock> written;
    std::vector<ReaderBlock> notWritten;

    // Planned, in write order, against the command codes of the block writes the reader took.
    static WrittenBlocks Of(std::span<const ReaderBlock> planned, std::span<const std::uint8_t> takenCodes);
};

// The block's name in a script's output: "Device", "Connection", "QR", "Card".
QString BlockKey(ReaderBlock block);
// BlockKey of each block.
QStringList BlockKeys(const std::vector<ReaderBlock>& blocks);
// The two lines a technician reads: which blocks the reader took and which it did not get.
QString WrittenBlocksText(const WrittenBlocks& blocks);
