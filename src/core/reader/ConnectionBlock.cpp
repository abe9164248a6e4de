#include "reader/ConnectionBlock.h"

#include "reader/BlockLayout.h"

namespace ConnectionBlock {
namespace {
constexpr ByteField Wiegand[] = {
    {0, &TQRReader::FWiegandFormat, true},         {1, &TQRReader::FWiegandPulseWidth, true},
    {2, &TQRReader::FWiegandPulseInterval, true},  {3, &TQRReader::FWiegandOutputFormat, true},
    {4, &TQRReader::FWiegandWhetherToCheck, true},
};
constexpr std::span<const ByteField> WiegandWithoutParity = std::span(Wiegand).first(4);
} // namespace

bool AcceptsLength(std::int32_t length) {
    return length == 32;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    ReadByteFields(Wiegand, block, record);
}

void Patch(const TQRReader& record, std::span<std::uint8_t> block) {
    WriteByteFields(Wiegand, record, block);
}

void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block) {
    WriteByteFields(WiegandWithoutParity, record, block);
}
} // namespace ConnectionBlock
