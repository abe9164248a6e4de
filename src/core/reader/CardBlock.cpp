#include "reader/CardBlock.h"

#include "reader/BlockLayout.h"
#include "reader/HexText.h"

namespace CardBlock {
namespace {
constexpr std::size_t MFKeyFirst = 0, MFKeySize = 6;
constexpr std::size_t CPUKeyFirst = 8, CPUKeySize = 16;
constexpr std::size_t DFIDHigh = 25, DFIDLow = 24;
constexpr std::size_t EFIDLow = 26, EFIDHigh = 27;
constexpr std::size_t FlagsMarker = 28, TypesByte = 29, ReportsByte = 30;
constexpr std::size_t AuthenticationByte = 46, OrdersByte = 47;
// Bytes 29 and 30 hold card-type flags only when byte 28 says so; a write always says so.
constexpr std::uint8_t FlagsValid = 128;

constexpr ByteField OutputCuts[] = {
    {34, &TQRReader::FContentSartbyte, true},       {35, &TQRReader::FContentLength, true},
    {42, &TQRReader::FFourByteCardSartbyte, true},  {43, &TQRReader::FFourByteCardLength, true},
    {44, &TQRReader::FEightByteCardSartbyte, true}, {45, &TQRReader::FEightByteCardLength, true},
};
constexpr ByteField Choices[] = {
    {31, &TQRReader::FPriorChoice, true},
    {48, &TQRReader::FNFCSwitch, true},
};

// Bits 2 and 3 are the reader's; bits 6 and 7 go back as 0.
constexpr std::uint8_t TypesKept = 0x0C;
constexpr FlagBit Types[] = {
    {0, &TQRReader::FCPUCard, true},
    {1, &TQRReader::FMFCard, true},
    {4, &TQRReader::FIDCard, true},
    {5, &TQRReader::FAplusCard, true},
};
// Bit 3 is the reader's; bits 5..7 go back as 0.
constexpr std::uint8_t ReportsKept = 0x08;
constexpr FlagBit Reports[] = {
    {0, &TQRReader::FReadCPUCard, true},
    {1, &TQRReader::FReadMFCard, true},
    {2, &TQRReader::FReadIDCard, true},
    {4, &TQRReader::FReadAplusCard, true},
};
// Read only: the whole byte goes back as read.
constexpr FlagBit Authentication[] = {
    {0, &TQRReader::FMFCardKeyAuthentication, false},
    {1, &TQRReader::FCPUKeyAuthentication, false},
};
// Bits 3..7 go back as 0.
constexpr FlagBit Orders[] = {
    {0, &TQRReader::FFourByteCardOrder, true},
    {1, &TQRReader::FEightByteCardOrder, true},
    {2, &TQRReader::FContentOrder, true},
};

void PutAll(std::span<std::uint8_t> block, std::size_t first, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        Put(block, first + i, bytes[i]);
}
} // namespace

Keys ParseKeys(const TQRReader& record) {
    return {HexPairs(record.FMFCardSecretKey, MFKeySize), HexPairs(record.FCPUUserKey, CPUKeySize),
            HexPairs(record.FCPUCardDFID, 2)};
}

bool AcceptsLength(std::int32_t length) {
    return length == 49;
}

void Decode(std::span<const std::uint8_t> block, TQRReader& record) {
    record.FMFCardSecretKey = HexText(block.subspan(MFKeyFirst, MFKeySize));
    record.FMFCardBlockNumber = block[6];
    record.FMFOffsetWithinCardBlock = block[7];
    record.FCPUUserKey = HexText(block.subspan(CPUKeyFirst, CPUKeySize));
    const std::uint8_t dfid[] = {block[DFIDHigh], block[DFIDLow]};
    record.FCPUCardDFID = HexText(dfid);
    record.FCPUCardEFID = block[EFIDHigh] * 256 + block[EFIDLow];
    if (block[FlagsMarker] == FlagsValid) {
        ReadFlags(Types, block[TypesByte], record);
        ReadFlags(Reports, block[ReportsByte], record);
    }
    ReadByteFields(Choices, block, record);
    ReadByteFields(OutputCuts, block, record);
    ReadFlags(Authentication, block[AuthenticationByte], record);
    ReadFlags(Orders, block[OrdersByte], record);
}

void Patch(const TQRReader& record, const Keys& keys, std::span<std::uint8_t> block) {
    PutAll(block, MFKeyFirst, keys.mf);
    Put(block, 6, std::uint8_t(record.FMFCardBlockNumber));
    Put(block, 7, std::uint8_t(record.FMFOffsetWithinCardBlock));
    PutAll(block, CPUKeyFirst, keys.cpu);
    if (keys.dfid.size() > 0)
        Put(block, DFIDHigh, keys.dfid[0]);
    if (keys.dfid.size() > 1)
        Put(block, DFIDLow, keys.dfid[1]);
    Put(block, EFIDLow, std::uint8_t(record.FCPUCardEFID));
    Put(block, EFIDHigh, std::uint8_t(record.FCPUCardEFID >> 8));
    Put(block, FlagsMarker, FlagsValid);
    WriteFlags(Types, TypesKept, record, block, TypesByte);
    WriteFlags(Reports, ReportsKept, record, block, ReportsByte);
    WriteByteFields(Choices, record, block);
    PatchSimple(record, block);
}

void PatchSimple(const TQRReader& record, std::span<std::uint8_t> block) {
    WriteByteFields(OutputCuts, record, block);
    WriteFlags(Orders, 0, record, block, OrdersByte);
}
} // namespace CardBlock
