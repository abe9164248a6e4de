#include "context/WrittenBlocks.h"

#include "reader/ReaderSession.h"

#include <algorithm>

namespace {
struct BlockNames {
    ReaderBlock block;
    std::uint8_t code;
    const char* key;
    const char* title; // as the blocks' own messages name them
};

constexpr BlockNames Names[] = {
    {ReaderBlock::Device, CommandCode::DeviceBlock, "Device", "параметры устройства"},
    {ReaderBlock::Connection, CommandCode::ConnectionBlock, "Connection", "параметры подключения"},
    {ReaderBlock::QR, CommandCode::QRBlock, "QR", "параметры QR-кода"},
    {ReaderBlock::Card, CommandCode::CardBlock, "Card", "параметры карт"},
};

const BlockNames& namesOf(ReaderBlock block) {
    return *std::find_if(std::begin(Names), std::end(Names),
                         [block](const BlockNames& names) { return names.block == block; });
}

QString titles(const std::vector<ReaderBlock>& blocks) {
    QStringList list;
    for (ReaderBlock block : blocks)
        list << QString::fromUtf8(namesOf(block).title);
    return list.join(QStringLiteral(", "));
}
} // namespace

WrittenBlocks WrittenBlocks::Of(std::span<const ReaderBlock> planned,
                                std::span<const std::uint8_t> takenCodes) {
    WrittenBlocks blocks;
    for (ReaderBlock block : planned) {
        const bool taken =
            std::find(takenCodes.begin(), takenCodes.end(), namesOf(block).code) != takenCodes.end();
        (taken ? blocks.written : blocks.notWritten).push_back(block);
    }
    return blocks;
}

QString BlockKey(ReaderBlock block) {
    return QLatin1String(namesOf(block).key);
}

QStringList BlockKeys(const std::vector<ReaderBlock>& blocks) {
    QStringList keys;
    for (ReaderBlock block : blocks)
        keys << BlockKey(block);
    return keys;
}

QString WrittenBlocksText(const WrittenBlocks& blocks) {
    QStringList lines;
    lines << (blocks.written.empty()
                  ? QStringLiteral("В считыватель ничего не записано.")
                  : QStringLiteral("Записаны в считыватель: ") + titles(blocks.written) + u'.');
    if (!blocks.notWritten.empty())
        lines << QStringLiteral("Не записаны: ") + titles(blocks.notWritten) + u'.';
    return lines.join(u'\n');
}
