/*
 * Maps each single block to its command code, script key and title through one table. A planned
 * write is split by the command codes the reader took, and the result is rendered as script keys
 * or as a technician's text.
 */
#include "context/WrittenBlocks.h"

#include "reader/ReaderSession.h"

#include <algorithm>

namespace {
struct BlockNames {
    BlockGroup block;
    std::uint8_t code;
    const char* key;
    const char* title; // as the blocks' own messages name them
};

constexpr BlockNames Names[] = {
    {BlockGroup::Device, CommandCode::DeviceBlock, "Device", "параметры устройства"},
    {BlockGroup::Wiegand, CommandCode::ConnectionBlock, "Connection", "параметры подключения"},
    {BlockGroup::QR, CommandCode::QRBlock, "QR", "параметры QR-кода"},
    {BlockGroup::Card, CommandCode::CardBlock, "Card", "параметры карт"},
};

const BlockNames& namesOf(BlockGroup block) {
    // The block must be one of the four single blocks in Names; the table has no row for composite
    // groups such as All or Simple.
    return *std::find_if(std::begin(Names), std::end(Names),
                         [block](const BlockNames& names) { return names.block == block; });
}

QString titles(const std::vector<BlockGroup>& blocks) {
    QStringList list;
    for (BlockGroup block : blocks)
        list << QString::fromUtf8(namesOf(block).title);
    return list.join(QStringLiteral(", "));
}
} // namespace

WrittenBlocks WrittenBlocks::Of(std::span<const BlockGroup> planned,
                                std::span<const std::uint8_t> takenCodes) {
    WrittenBlocks blocks;
    for (BlockGroup block : planned) {
        // A block is taken when its code appears anywhere in takenCodes; order and repeats there
        // do not matter, and the planned order is kept.
        const bool taken =
            std::find(takenCodes.begin(), takenCodes.end(), namesOf(block).code) != takenCodes.end();
        (taken ? blocks.written : blocks.notWritten).push_back(block);
    }
    return blocks;
}

QString BlockKey(BlockGroup block) {
    return QLatin1String(namesOf(block).key);
}

QStringList BlockKeys(const std::vector<BlockGroup>& blocks) {
    QStringList keys;
    for (BlockGroup block : blocks)
        keys << BlockKey(block);
    return keys;
}

QString WrittenBlocksText(const WrittenBlocks& blocks) {
    QStringList lines;
    // With nothing taken, the first line says so instead of listing blocks; the second line
    // appears only when some block was not written.
    lines << (blocks.written.empty()
                  ? QStringLiteral("В считыватель ничего не записано.")
                  : QStringLiteral("Записаны в считыватель: ") + titles(blocks.written) + u'.');
    if (!blocks.notWritten.empty())
        lines << QStringLiteral("Не записаны: ") + titles(blocks.notWritten) + u'.';
    return lines.join(u'\n');
}
