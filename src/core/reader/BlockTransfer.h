#pragma once

#include "base/Outcome.h"
#include "reader/CardBlock.h"
#include "reader/ConnectionBlock.h"
#include "reader/DeviceBlock.h"
#include "reader/QRBlock.h"
#include "reader/ReaderSession.h"

#include <cstdint>
#include <functional>
#include <span>

// How one parameter block travels: its code, the answer lengths it accepts and what its
// failures say (each text is followed by the code or the length in decimal).
struct BlockProfile {
    std::uint8_t code;
    bool (*acceptsLength)(std::int32_t);
    const char* readFailed;
    const char* readBadLength;
    const char* prepareFailed; // the preliminary read of a write
    const char* writeFailed;
};

namespace Blocks {
inline constexpr BlockProfile Device{
    CommandCode::DeviceBlock,
    DeviceBlock::AcceptsLength,
    "Чтение параметров устройства, в процессе выполнения произошла ошибка, код: ",
    "Чтение параметров устройства, неверная длина ответа: ",
    "Запись параметров устройства, в процессе выполнения произошла ошибка, код: ",
    "В процессе записи параметров устройства произошла ошибка, код: ",
};
inline constexpr BlockProfile Connection{
    CommandCode::ConnectionBlock,
    ConnectionBlock::AcceptsLength,
    "Чтение параметров подключения, в процессе выполнения произошла ошибка, код: ",
    "Чтение параметров подключения, неверная длина ответа: ",
    "Запись параметров подключения, в процессе выполнения произошла ошибка, код: ",
    "В процессе записи параметров подключения произошла ошибка, код: ",
};
inline constexpr BlockProfile QR{
    CommandCode::QRBlock,
    QRBlock::AcceptsLength,
    "Чтение параметров QR-кода, в процессе выполнения произошла ошибка, код: ",
    "Чтение параметров QR-кода, неверная длина ответа: ",
    "Запись параметров QR-кода, в процессе выполнения произошла ошибка, код: ",
    "В процессе записи параметров QR-кода произошла ошибка, код: ",
};
inline constexpr BlockProfile Card{
    CommandCode::CardBlock,
    CardBlock::AcceptsLength,
    "Чтение параметров карт, в процессе выполнения произошла ошибка, код: ",
    "Чтение параметров карт, неверная длина ответа: ",
    "Запись параметров карт, в процессе выполнения произошла ошибка, код: ",
    "В процессе записи параметров карт произошла ошибка, код: ",
};
} // namespace Blocks

// Reads the block and hands an accepted answer to decode. On failure leaves decode uncalled and
// returns the step's error.
Outcome ReadBlock(ReaderSession& session, const BlockProfile& profile,
                  const std::function<void(std::span<const std::uint8_t>)>& decode);

// Read-modify-write: reads the block, lets patch change the answer and sends it back with the
// same length. A preliminary answer that fails or has a length the block's own read would
// refuse sends nothing, so a glitchy read never leaves a shortened block in the reader. After
// the reader took the write, sent (when given) sees the bytes the reader now holds.
Outcome WriteBlock(ReaderSession& session, const BlockProfile& profile,
                   const std::function<void(std::span<std::uint8_t>)>& patch,
                   const std::function<void(std::span<const std::uint8_t>)>& sent = nullptr);

// What a write hands its sent bytes to when a record follows it: the block's decoder into that
// record; nothing without one.
inline std::function<void(std::span<const std::uint8_t>)>
FollowedBy(TQRReader* follow, void (*decode)(std::span<const std::uint8_t>, TQRReader&)) {
    if (!follow)
        return nullptr;
    return [follow, decode](std::span<const std::uint8_t> bytes) { decode(bytes, *follow); };
}
