#include "reader/DeviceBlock.h"

#include "base/ReaderText.h"
#include "reader/BlockLayout.h"

namespace DeviceBlock {
namespace {
constexpr std::size_t ChannelByte = 3;
constexpr std::size_t KeyFirst = 5;
constexpr std::size_t KeySize = 6;

// Byte 12 exists only in a 13-byte answer; the bounds of the answer take care of that.
constexpr ByteField Bytes[] = {
    {4, &TQRReader::FOperatingMode, false},
    {11, &TQRReader::FBaud, true},
    {12, &TQRReader::FKeyLight, true},
};

// Bits 4..7 are not ours and go back as 0.
constexpr FlagBit Channels[] = {
    {0, &TQRReader::FRSDataChannel, true},
    {1, &TQRReader::FKeyboardDataChannel, true},
    {2, &TQRReader::FNetworkActiveUploads, false},
    {3, &TQRReader::FRSActiveUpload, true},
};
} // namespace

bool AcceptsLength(std::int32_t length) {
    return IsValueInRange(length, 12, 13);
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    record.FRSAddress = block[0];
    record.FTimeFromOpeningToClosing = block[1];
    record.FKeypadDataFormat = block[2];
    ReadFlags(Channels, block[ChannelByte], record);
    record.FProductKey = BytesToText(block.data() + KeyFirst, KeySize);
    ReadByteFields(Bytes, block, record);
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    block[0] = std::uint8_t(record.FRSAddress);
    WriteFlags(Channels, 0, record, block, ChannelByte);
    // A blank key leaves the reader's manufacturer identification alone.
    if (!TrimControl(record.FProductKey).isEmpty()) {
        const QString& key = record.FProductKey;
        for (std::size_t k = 0; k < KeySize; ++k)
            block[KeyFirst + k] = k < std::size_t(key.size()) ? std::uint8_t(key[qsizetype(k)].unicode()) : 0;
    }
    WriteByteFields(Bytes, record, block);
}

void PatchKeyLight(const TQRReader& record, std::span<std::uint8_t> block) {
    Put(block, 12, record.FKeyLight);
}
} // namespace DeviceBlock
