#pragma once

#include "reader/LinkFunctions.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The link calls of a firmware update and of the maker mark written after it, in a bare loop:
// no log, no bar, no waits. The baseline every update is measured against.
inline void bareFlash(const LinkFunctions& link, std::uint8_t* image, std::int32_t size) {
    constexpr std::int32_t ChunkLength = 48;
    while (link.DeviceInitCommunicate(100, 0) == 0) {
    }
    while (link.USBHidInitCommunicate() != 0) {
    }
    std::array<std::uint8_t, 255> text{}, length{};
    link.GetBootladerVersion(0, text.data(), length.data(), 255);
    link.EarseFlashApp(0);
    for (std::int32_t offset = 0; offset < size; offset += ChunkLength)
        link.WriteFlash(0, offset, image + offset, std::uint8_t(std::min(ChunkLength, size - offset)));
    link.CheckBootloader(0, 0, size, link.GetSumCheck(image, size, size));
    link.SwitchApp(0);

    // The maker mark: the device block read, and written back with the mark.
    std::array<std::uint8_t, 255> frame{131, 0}, answer{};
    std::int32_t answerLength = 0;
    link.ReaderTransfer(255, frame.data(), 2, answer.data(), &answerLength, 255);
    frame[1] = 1;
    std::copy_n(answer.begin(), std::clamp(answerLength, 0, 253), frame.begin() + 2);
    link.ReaderTransfer(255, frame.data(), std::clamp(answerLength, 0, 253) + 2, answer.data(), &answerLength,
                        255);
}
