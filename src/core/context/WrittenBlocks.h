#pragma once

#include "config/ReaderCatalogue.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

// What a write of several blocks left in the reader: the blocks it took and those it did not
// get, each in the order of the write (each block as its own group: Device, Wiegand, QR, Card). A write stops at its first failing block and undoes
// nothing, so the technician must learn which part of a configuration took.
struct WrittenBlocks {
    std::vector<BlockGroup> written;
    std::vector<BlockGroup> notWritten;

    // Planned, in write order, against the command codes of the block writes the reader took.
    static WrittenBlocks Of(std::span<const BlockGroup> planned, std::span<const std::uint8_t> takenCodes);
};

// The block's name in a script's output: "Device", "Connection", "QR", "Card".
QString BlockKey(BlockGroup block);
// BlockKey of each block.
QStringList BlockKeys(const std::vector<BlockGroup>& blocks);
// The two lines a technician reads: which blocks the reader took and which it did not get.
QString WrittenBlocksText(const WrittenBlocks& blocks);
