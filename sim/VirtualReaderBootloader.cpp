// The reader's bootloader: reached by the unplug and replug the update's polling sets off,
// left again by SwitchApp once a complete, verified image was written.
#include "FirmwareImage.h"
#include "ReaderModel.h"
#include "VirtualReader.h"

#include <algorithm>
#include <cstring>

namespace sim {

std::int32_t VirtualReader::enterBootCall(const char* function, std::optional<BootStep> step,
                                          std::int32_t offset, std::int32_t length) {
    bootCalls.push_back({QLatin1String(function), offset, length, 0});
    if (step) {
        const auto forced = bootFaults.find(*step);
        if (forced != bootFaults.end())
            return forced->second;
    }
    if (mode != Mode::Bootloader)
        return Status::NotInBootloader;
    return hidLinkOpen_ ? 0 : Status::NoHidLink;
}

std::int32_t VirtualReader::finishBootCall(std::int32_t result) {
    bootCalls.back().result = result;
    return result;
}

std::int32_t VirtualReader::USBHidInitCommunicate() {
    const RoundTrip trip = roundTrip(LinkCall::USBHidInitCommunicate);
    bootCalls.push_back({QLatin1String("USBHidInitCommunicate"), 0, 0, 0});
    const auto forced = bootFaults.find(BootStep::Hid);
    if (forced != bootFaults.end())
        return finishBootCall(forced->second);
    if (mode == Mode::Unplugged) {
        const auto away = std::chrono::steady_clock::now() - unpluggedAt_;
        if (hidPolls_ >= replugPolls && away >= std::chrono::milliseconds(replugMs)) {
            mode = Mode::Bootloader;
            image.clear();
            verified = false;
        } else {
            ++hidPolls_;
        }
    }
    hidLinkOpen_ = mode == Mode::Bootloader;
    return finishBootCall(hidLinkOpen_ ? 0 : Status::NoReader);
}

// Bytes 0..L of the text buffer are the version, L in the first byte of the length buffer.
std::int32_t VirtualReader::GetBootladerVersion(std::int32_t, std::uint8_t* text, std::uint8_t* length,
                                                std::int32_t size) {
    const RoundTrip trip = roundTrip(LinkCall::GetBootladerVersion);
    const std::int32_t status = enterBootCall("GetBootladerVersion", BootStep::Version);
    if (status != 0)
        return finishBootCall(status);
    const QByteArray version = bootloaderVersion.toLatin1();
    const std::int32_t count =
        std::min<std::int32_t>({std::int32_t(version.size()), std::clamp(size, 0, 255)});
    if (!text || !length || count == 0)
        return finishBootCall(Status::BadRequest);
    std::memcpy(text, version.constData(), size_t(count));
    length[0] = std::uint8_t(count - 1);
    return finishBootCall(0);
}

// Erasing the application also clears the product key: the utility writes it again afterwards.
std::int32_t VirtualReader::EarseFlashApp(std::int32_t) {
    const RoundTrip trip = roundTrip(LinkCall::EarseFlashApp);
    const std::int32_t status = enterBootCall("EarseFlashApp", BootStep::Erase);
    if (status != 0)
        return finishBootCall(status);
    image.clear();
    image.reserve(MaxImageSize); // written chunk by chunk, without growing step by step
    erased = true;
    verified = false;
    QByteArray& device = blocks[131];
    for (int i = 5; i <= 10 && i < device.size(); ++i)
        device[i] = '\0';
    saveState();
    return finishBootCall(0);
}

// Chunks come in ascending order, each right after the previous one, 1..48 bytes; only the
// last may be shorter than 48, so nothing may follow a short chunk.
std::int32_t VirtualReader::WriteFlash(std::int32_t, std::int32_t offset, std::uint8_t* chunk,
                                       std::uint8_t chunkLength) {
    const RoundTrip trip = roundTrip(LinkCall::WriteFlash);
    std::int32_t status = enterBootCall("WriteFlash", BootStep::Write, offset, chunkLength);
    if (status == 0 && !erased)
        status = Status::NotErased;
    else if (status == 0 && (!chunk || chunkLength == 0 || chunkLength > MaxChunk))
        status = Status::BadChunk;
    else if (status == 0 && (offset != image.size() || image.size() % MaxChunk != 0))
        status = Status::OutOfOrder;
    else if (status == 0 && image.size() + chunkLength > MaxImageSize)
        status = Status::ImageTooLarge;
    if (status != 0)
        return finishBootCall(status);
    verified = false;
    image.append(reinterpret_cast<const char*>(chunk), chunkLength);
    return finishBootCall(0);
}

// Computed on the caller's image, not on the reader; any mode.
std::int32_t VirtualReader::GetSumCheck(std::uint8_t* data, std::int32_t size, std::int32_t size2) {
    const RoundTrip trip = roundTrip(LinkCall::GetSumCheck);
    const std::int32_t count = std::max(0, size2 > 0 ? std::min(size, size2) : size);
    bootCalls.push_back({QLatin1String("GetSumCheck"), 0, count, 0});
    return finishBootCall(std::int32_t(firmware::checksum(data, size_t(count))));
}

std::int32_t VirtualReader::CheckBootloader(std::int32_t, std::int32_t, std::int32_t size,
                                            std::int32_t checksum) {
    const RoundTrip trip = roundTrip(LinkCall::CheckBootloader);
    std::int32_t status = enterBootCall("CheckBootloader", BootStep::Check, 0, size);
    if (status == 0 && !erased)
        status = Status::NotErased;
    else if (status == 0 && (size != image.size() ||
                             std::uint32_t(checksum) !=
                                 firmware::checksum(reinterpret_cast<const std::uint8_t*>(image.constData()),
                                                    size_t(image.size()))))
        status = Status::ChecksumMismatch;
    verified = status == 0;
    return finishBootCall(status);
}

// Runs the new image: its name becomes the firmware name (an image without one keeps the name
// the reader had), and the device block follows the model's keypad.
std::int32_t VirtualReader::SwitchApp(std::int32_t) {
    const RoundTrip trip = roundTrip(LinkCall::SwitchApp);
    std::int32_t status = enterBootCall("SwitchApp", BootStep::Switch);
    if (status == 0 && !verified)
        status = Status::NotVerified;
    if (status != 0)
        return finishBootCall(status);
    if (const auto name = firmware::imageFirmwareName(image))
        firmwareName = *name;
    resizeDeviceBlockForModel();
    mode = Mode::Application;
    erased = false;
    verified = false;
    linkOpen = false;
    hidLinkOpen_ = false;
    deviceBlockAfterSwitch_ = true;
    transferSinceInit_ = false;
    saveState();
    return finishBootCall(0);
}

// 13 bytes with a keypad (the key backlight byte), 12 without.
void VirtualReader::resizeDeviceBlockForModel() {
    QByteArray& device = blocks[131];
    const int wanted = model::hasKeypad(firmwareName) ? 13 : 12;
    if (device.size() < 12)
        return; // not a device block this reader can make sense of; left as written
    if (device.size() > wanted)
        device.truncate(wanted);
    else if (device.size() < wanted)
        device.append(char(1));
}

} // namespace sim
