#include "reader/QRBlock.h"

#include "reader/BlockLayout.h"

namespace QRBlock {
namespace {
constexpr ByteField Bytes[] = {
    {26, &TQRReader::FQRFillLightWorkingMode, false}, {27, &TQRReader::FQROperatingMode, true},
    {28, &TQRReader::FQRAntiCopyingTime, false},      {29, &TQRReader::FQRDIDOutput, false},
    {30, &TQRReader::FQRRepeatSwipeTime, true},
};
} // namespace

bool AcceptsLength(std::int32_t length) {
    return length == 31;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    record.FQRDoorID = block[0];
    record.FQRPasswordLength = block[1];
    ReadByteFields(Bytes, block, record);
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    WriteByteFields(Bytes, record, block);
}
} // namespace QRBlock
