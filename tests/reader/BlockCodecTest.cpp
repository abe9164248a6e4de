/*
 * Exercises the block codecs that carry reader settings between raw answer bytes and a TQRReader
 * record: each Decode fills record fields from an answer, each Patch or PatchSimple writes record
 * fields back into a copy of an answer, and HexText and HexPairs turn bytes into hexadecimal text
 * and back. The patch tests go through RunPatchCases, where a case prepares a record, often by
 * decoding the same answer and changing fields, then patches a copy of that answer and compares
 * the whole result. Any byte a patch leaves alone must therefore come back as read, and short
 * answers show how far a patch writes.
 */
#include "base/AppError.h"
#include "reader/CardBlock.h"
#include "reader/ConnectionBlock.h"
#include "reader/DeviceBlock.h"
#include "reader/HexText.h"
#include "reader/QRBlock.h"

#include "BlockTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One patch of an answer: the record is prepared from the answer, patched into a copy of it,
// and the result must differ from the answer in exactly the expected bytes.
struct PatchCase {
    const char* what;
    Bytes answer;
    // Prepare receives the answer so it can decode it first; a prepare that does nothing leaves a
    // default-constructed record, which shows what a patch writes from a fresh record.
    std::function<void(TQRReader&, std::span<const std::uint8_t>)> prepare;
    Bytes expected;
};

using PatchFn = std::function<void(const TQRReader&, std::span<std::uint8_t>)>;

// The patch works in place on a copy of the answer, so each expected block must list every byte
// the patch changes and no other; the label is traced so a failed comparison names its case.
void RunPatchCases(const std::vector<PatchCase>& cases, const PatchFn& patch) {
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        TQRReader record;
        c.prepare(record, c.answer);
        Bytes block = c.answer;
        patch(record, block);
        EXPECT_EQ(block, c.expected);
    }
}

// ---- device block

const Bytes Device13 = {1, 5, 7, 0x07, 9, 'A', 'B', 'C', 'D', 'E', 'F', 2, 1};
// Device12 drops the last byte of Device13, giving an answer with no backlight byte at index 12.
const Bytes Device12(Device13.begin(), Device13.end() - 1);

void DecodeDevice(TQRReader& r, std::span<const std::uint8_t> answer) {
    DeviceBlock::Decode(answer, r);
}

// The preset backlight 7 must survive the 12-byte answer and be replaced only by the 13-byte one.
// Byte 3 set to 0xFA (bits 1 and 3 set, bits 0 and 2 clear) yields RS data channel 0, keyboard
// channel 1, network uploads 0 and RS upload 1, which puts those flags at bits 0 to 3 in that
// order.
TEST(DeviceBlockTest, DecodeTakesEveryFieldAndTheBacklightOnlyFromThirteenBytes) {
    TQRReader r;
    r.FKeyLight = 7;
    DeviceBlock::Decode(Changed(Device12, {{0, 200}, {3, 0xFA}}), r);
    EXPECT_EQ(r.FRSAddress, 200);
    EXPECT_EQ(r.FTimeFromOpeningToClosing, 5);
    EXPECT_EQ(r.FKeypadDataFormat, 7);
    EXPECT_EQ(r.FRSDataChannel, 0);
    EXPECT_EQ(r.FKeyboardDataChannel, 1);
    EXPECT_EQ(r.FNetworkActiveUploads, 0);
    EXPECT_EQ(r.FRSActiveUpload, 1);
    EXPECT_EQ(r.FOperatingMode, 9);
    EXPECT_EQ(r.FProductKey, "ABCDEF");
    EXPECT_EQ(r.FBaud, 2);
    EXPECT_EQ(r.FKeyLight, 7);

    DeviceBlock::Decode(Changed(Device13, {{12, 0}}), r);
    EXPECT_EQ(r.FKeyLight, 0);
}

// Key bytes are copied over indices 5 to 10. Leading blanks and trailing zeros are expected to go,
// while a zero or control byte between letters stays, and byte 0xC0 comes back as the single
// character U+00C0.
TEST(DeviceBlockTest, ProductKeyIsTrimmedOfBlanksAndControlCharacters) {
    const std::pair<Bytes, QString> cases[] = {
        {{'Q', 'U', 'A', 'R', 'N', 0}, "QUARN"},
        {{' ', 'A', 'B', 0, 0, 0}, "AB"},
        {{0, 0, 0, 0, 0, 0}, ""},
        {{'A', 0, 'B', 1, 0, 0}, QString("A") + QChar(0) + "B"},
        {{0xC0, 'x', 0, 0, 0, 0}, QString(QChar(0xC0)) + "x"},
    };
    for (const auto& [key, text] : cases) {
        Bytes block = Device13;
        std::copy(key.begin(), key.end(), block.begin() + 5);
        TQRReader r;
        DeviceBlock::Decode(block, r);
        EXPECT_EQ(r.FProductKey, text);
    }
}

// For the fresh record, byte 3 goes from 0x07 to 0x04: the record's three channel flags are 0 and
// clear bits 0, 1 and 3, while bit 2 keeps the reader's value. For highBits, 0xF4 comes back as
// 0x04 because bits 4 to 7 are written as 0.
TEST(DeviceBlockTest, PatchSendsOnlyTheDeviceFields) {
    const Bytes highBits = Changed(Device13, {{3, 0xF4}});
    RunPatchCases(
        {
            {"read then written unchanged", Device13, DecodeDevice, Device13},
            {"fresh record: blank key keeps the reader's key, bit 2 kept", Device13, [](TQRReader&, auto) {},
             Changed(Device13, {{0, 0}, {3, 0x04}, {11, 0}, {12, 0}})},
            {"bits 4..7 go back as 0, bit 2 as read", highBits, DecodeDevice, Changed(highBits, {{3, 0x04}})},
            {"the record's channel flags", highBits,
             [](TQRReader& r, auto a) {
                 // Setting bits 0, 1 and 3 on top of 0xF4 gives 0x0F: bit 2 stays set from the
                 // reader although the record holds 0 for it.
                 DecodeDevice(r, a);
                 r.FRSDataChannel = 1;
                 r.FKeyboardDataChannel = 1;
                 r.FRSActiveUpload = 1;
                 r.FNetworkActiveUploads = 0; // not ours: the reader's bit stays
             },
             Changed(highBits, {{3, 0x0F}})},
            {"12 bytes: no backlight byte", Device12,
             [](TQRReader& r, auto a) {
                 // A 12-byte answer has no index 12 to receive the backlight, so only the baud
                 // byte at index 11 changes, to 4.
                 DecodeDevice(r, a);
                 r.FKeyLight = 0;
                 r.FBaud = 4;
             },
             Changed(Device12, {{11, 4}})},
            {"RS485 address 300 goes as its low 8 bits", Device13,
             [](TQRReader& r, auto a) {
                 // 300 is 256 + 44, so only the low byte 44 lands in byte 0.
                 DecodeDevice(r, a);
                 r.FRSAddress = 300;
             },
             Changed(Device13, {{0, 44}})},
            {"QUARN is five letters and a zero byte", Device13,
             [](TQRReader& r, auto a) {
                 DecodeDevice(r, a);
                 r.FProductKey = "QUARN";
             },
             Changed(Device13, {{5, 'Q'}, {6, 'U'}, {7, 'A'}, {8, 'R'}, {9, 'N'}, {10, 0}})},
            {"a longer key is cut to six", Device13,
             [](TQRReader& r, auto a) {
                 DecodeDevice(r, a);
                 r.FProductKey = "UVWXYZ12";
             },
             Changed(Device13, {{5, 'U'}, {6, 'V'}, {7, 'W'}, {8, 'X'}, {9, 'Y'}, {10, 'Z'}})},
            {"a key is sent untrimmed", Device13,
             [](TQRReader& r, auto a) {
                 // A key containing a visible character is written as given, blanks and tab
                 // included, and padded with zeros to six bytes; a key made only of blanks counts
                 // as empty and leaves the reader's key bytes as read.
                 DecodeDevice(r, a);
                 r.FProductKey = " Q\t";
             },
             Changed(Device13, {{5, ' '}, {6, 'Q'}, {7, '\t'}, {8, 0}, {9, 0}, {10, 0}})},
            {"an all-blank key keeps the reader's key", Device13,
             [](TQRReader& r, auto a) {
                 DecodeDevice(r, a);
                 r.FProductKey = " \t\r\n";
             },
             Device13},
        },
        DeviceBlock::Patch);
}

// The record also differs from the block in address and key, yet PatchSimple may change only index
// 12 of the 13-byte block and nothing in the 12-byte block.
TEST(DeviceBlockTest, SimplePatchTouchesOnlyTheBacklight) {
    TQRReader r; // everything but the backlight would change the block
    r.FKeyLight = 0;
    r.FRSAddress = 99;
    r.FProductKey = "XYZ";
    Bytes block13 = Device13, block12 = Device12;
    DeviceBlock::PatchSimple(r, block13);
    DeviceBlock::PatchSimple(r, block12);
    EXPECT_EQ(block13, Changed(Device13, {{12, 0}}));
    EXPECT_EQ(block12, Device12);
}

// ---- connection and QR blocks

TEST(ConnectionBlockTest, DecodeAndPatchTheFiveWiegandBytes) {
    const Bytes answer = Changed(Pattern(32), {{0, 34}, {1, 5}, {2, 89}, {3, 1}, {4, 0}});
    TQRReader r;
    ConnectionBlock::Decode(answer, r);
    EXPECT_EQ(r.FWiegandFormat, 34);
    EXPECT_EQ(r.FWiegandPulseWidth, 5);
    EXPECT_EQ(r.FWiegandPulseInterval, 89);
    EXPECT_EQ(r.FWiegandOutputFormat, 1);
    EXPECT_EQ(r.FWiegandWhetherToCheck, 0);

    auto changeAll = [](TQRReader& r, auto) {
        r.FWiegandFormat = 66;
        r.FWiegandPulseWidth = 0; // outside the page range: sent as held
        r.FWiegandPulseInterval = 255;
        r.FWiegandOutputFormat = 0;
        r.FWiegandWhetherToCheck = 1;
    };
    // The 3-byte answer takes only the first three record values and the empty answer stays empty,
    // so the patch must bound its writes by the answer's length.
    RunPatchCases(
        {{"32 bytes", answer, changeAll, Changed(answer, {{0, 66}, {1, 0}, {2, 255}, {3, 0}, {4, 1}})},
         {"a short answer is patched as far as it reaches", {26, 5, 10}, changeAll, {66, 0, 255}},
         {"an empty answer stays empty", {}, changeAll, {}}},
        ConnectionBlock::Patch);
    // PatchSimple writes bytes 0 to 3 but must leave byte 4 as read, although the record sets it
    // to 1.
    RunPatchCases({{"the simple page keeps the parity byte", answer, changeAll,
                    Changed(answer, {{0, 66}, {1, 0}, {2, 255}, {3, 0}})}},
                  ConnectionBlock::PatchSimple);
}

// Decode reads indices 0, 1 and 26 to 30. Patch may write back only the operating mode at 27 and
// the repeat time at 30, and because a 28-byte answer ends before index 30, only index 27 changes
// there.
TEST(QRBlockTest, ReadsSevenBytesAndWritesTwo) {
    const Bytes answer = Pattern(31);
    TQRReader r;
    QRBlock::Decode(answer, r);
    EXPECT_EQ(r.FQRDoorID, answer[0]);
    EXPECT_EQ(r.FQRPasswordLength, answer[1]);
    EXPECT_EQ(r.FQRFillLightWorkingMode, answer[26]);
    EXPECT_EQ(r.FQROperatingMode, answer[27]);
    EXPECT_EQ(r.FQRAntiCopyingTime, answer[28]);
    EXPECT_EQ(r.FQRDIDOutput, answer[29]);
    EXPECT_EQ(r.FQRRepeatSwipeTime, answer[30]);

    RunPatchCases({{"mode and repeat step only", answer,
                    [](TQRReader& r, auto) {
                        r.FQRDoorID = 9;
                        r.FQRPasswordLength = 9;
                        r.FQRFillLightWorkingMode = 9;
                        r.FQRAntiCopyingTime = 9;
                        r.FQRDIDOutput = 9;
                        r.FQROperatingMode = 5;
                        r.FQRRepeatSwipeTime = 10;
                    },
                    Changed(answer, {{27, 5}, {30, 10}})},
                   {"a short answer has no byte 30", Bytes(answer.begin(), answer.begin() + 28),
                    [](TQRReader& r, auto) { r.FQROperatingMode = 4; },
                    Changed(Bytes(answer.begin(), answer.begin() + 28), {{27, 4}})}},
                  QRBlock::Patch);
}

// ---- card block

// Every byte recognisable; flags valid, no bit set that a write clears.
const Bytes Card = Changed(Pattern(49), {{28, 128}, {29, 0x2D}, {30, 0x19}, {46, 0xFE}, {47, 0x05}});

void DecodeCard(TQRReader& r, std::span<const std::uint8_t> answer) {
    CardBlock::Decode(answer, r);
}

void PatchCard(const TQRReader& r, std::span<std::uint8_t> block) {
    CardBlock::Patch(r, block);
}

// A prepare step that decodes the answer and then changes the record.
auto DecodedThen(std::function<void(TQRReader&)> change) {
    // The change is captured by value, so it stays alive after DecodedThen returns; the cases run
    // later, inside RunPatchCases.
    return [change](TQRReader& r, std::span<const std::uint8_t> a) {
        DecodeCard(r, a);
        change(r);
    };
}

// Bytes 24 and 25, 0x00 and 0x3F, must read as the text 3F00, with byte 25 first; bytes 26 and 27,
// 0xE8 and 0x03, read as 0x03E8, which is 1000. Byte 46 set to 0x02 gives MF authentication 0 and
// CPU authentication 1.
TEST(CardBlockTest, DecodeTakesKeysIdentifiersFlagsAndCuts) {
    const Bytes answer = Changed(Card, {{24, 0x00}, {25, 0x3F}, {26, 0xE8}, {27, 0x03}, {46, 0x02}});
    TQRReader r;
    CardBlock::Decode(answer, r);
    EXPECT_EQ(r.FMFCardSecretKey, "03080D12171C");
    EXPECT_EQ(r.FMFCardBlockNumber, answer[6]);
    EXPECT_EQ(r.FMFOffsetWithinCardBlock, answer[7]);
    EXPECT_EQ(r.FCPUUserKey, "2B30353A3F44494E53585D62676C7176");
    EXPECT_EQ(r.FCPUCardDFID, "3F00");
    EXPECT_EQ(r.FCPUCardEFID, 1000);
    // 0x2D: bits 0, 2, 3, 5; 0x19: bits 0, 3, 4.
    EXPECT_EQ((std::array{r.FCPUCard, r.FMFCard, r.FIDCard, r.FAplusCard}),
              (std::array<std::uint8_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ((std::array{r.FReadCPUCard, r.FReadMFCard, r.FReadIDCard, r.FReadAplusCard}),
              (std::array<std::uint8_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(r.FPriorChoice, answer[31]);
    EXPECT_EQ((std::array{r.FContentSartbyte, r.FContentLength, r.FFourByteCardSartbyte,
                          r.FFourByteCardLength, r.FEightByteCardSartbyte, r.FEightByteCardLength}),
              (std::array{answer[34], answer[35], answer[42], answer[43], answer[44], answer[45]}));
    EXPECT_EQ(r.FMFCardKeyAuthentication, 0);
    EXPECT_EQ(r.FCPUKeyAuthentication, 1);
    // 0x05: bits 0 and 2.
    EXPECT_EQ((std::array{r.FFourByteCardOrder, r.FEightByteCardOrder, r.FContentOrder}),
              (std::array<std::uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(r.FNFCSwitch, answer[48]);
}

// With byte 28 not 128, the flag bytes must be ignored: FIDCard and FReadMFCard keep their preset
// 1, and the CPU flags stay 0 although bit 0 is set in bytes 29 and 30.
TEST(CardBlockTest, FlagsAreReadOnlyWhenTheMarkerSaysSo) {
    TQRReader r;
    r.FIDCard = 1;
    r.FReadMFCard = 1;
    CardBlock::Decode(Changed(Card, {{28, 0}, {29, 0x01}, {30, 0x01}}), r);
    EXPECT_EQ((std::array{r.FCPUCard, r.FIDCard, r.FReadCPUCard, r.FReadMFCard}),
              (std::array<std::uint8_t, 4>{0, 1, 0, 1}));
}

// allBits shows which bits a patch clears: 0xFF must come back as 0x3F in byte 29, 0x1F in byte 30
// and 0x07 in byte 47. Bits the record does not hold survive, so a fresh record keeps 0x0C of byte
// 29's 0x2D and 0x08 of byte 30's 0x19.
TEST(CardBlockTest, PatchKeepsWhatTheRecordDoesNotOwn) {
    const Bytes unmarked = Changed(Card, {{28, 0x7F}, {29, 0xFF}, {30, 0xFF}});
    const Bytes allBits = Changed(Card, {{29, 0xFF}, {30, 0xFF}, {47, 0xFF}});
    RunPatchCases(
        {
            {"read then written unchanged", Card, DecodeCard, Card},
            {"bits sent as 0 are cleared", allBits, DecodeCard,
             Changed(allBits, {{29, 0x3F}, {30, 0x1F}, {47, 0x07}})},
            {"unmarked flags: sent as 128 with the record's flags", unmarked, DecodedThen([](TQRReader& r) {
                 // The marker is not 128, so decoding leaves the flags at their defaults. The
                 // record's MF card flag then sets bit 1 of byte 29 and FReadAplusCard sets bit 4
                 // of byte 30, on top of the 0x0C and 0x08 bits the record does not hold, and byte
                 // 28 goes out as 128.
                 r.FMFCard = 1;
                 r.FReadAplusCard = 1;
             }),
             Changed(unmarked, {{28, 128}, {29, 0x0C | 0x02}, {30, 0x08 | 0x10}})},
            {"fresh record: keys, authentication and uninterpreted bytes stay", Card, [](TQRReader&, auto) {},
             Changed(Card, {{6, 0},
                            {7, 0},
                            {26, 0},
                            {27, 0},
                            {29, 0x0C},
                            {30, 0x08},
                            {31, 0},
                            {34, 0},
                            {35, 0},
                            {42, 0},
                            {43, 0},
                            {44, 0},
                            {45, 0},
                            {47, 0},
                            {48, 0}})},
            {"an 8-digit MF key writes four bytes, either case", Card,
             DecodedThen([](TQRReader& r) { r.FMFCardSecretKey = "a1B2c3D4"; }),
             Changed(Card, {{0, 0xA1}, {1, 0xB2}, {2, 0xC3}, {3, 0xD4}})},
            {"an odd last digit is no pair", Card,
             DecodedThen([](TQRReader& r) { r.FMFCardSecretKey = "123"; }), Changed(Card, {{0, 0x12}})},
            {"digits after the twelfth are ignored", Card,
             DecodedThen([](TQRReader& r) { r.FMFCardSecretKey = "00112233445566ZZ"; }),
             Changed(Card, {{0, 0x00}, {1, 0x11}, {2, 0x22}, {3, 0x33}, {4, 0x44}, {5, 0x55}})},
            {"CPU key of 32 digits", Card,
             DecodedThen([](TQRReader& r) { r.FCPUUserKey = "FFEEDDCCBBAA99887766554433221100"; }),
             Changed(Card, {{8, 0xFF},
                            {9, 0xEE},
                            {10, 0xDD},
                            {11, 0xCC},
                            {12, 0xBB},
                            {13, 0xAA},
                            {14, 0x99},
                            {15, 0x88},
                            {16, 0x77},
                            {17, 0x66},
                            {18, 0x55},
                            {19, 0x44},
                            {20, 0x33},
                            {21, 0x22},
                            {22, 0x11},
                            {23, 0x00}})},
            {"DF identifier 3F00: byte 25 first", Card,
             DecodedThen([](TQRReader& r) { r.FCPUCardDFID = "3F00"; }),
             Changed(Card, {{25, 0x3F}, {24, 0x00}})},
            {"a 2-digit DF identifier writes byte 25 only", Card,
             DecodedThen([](TQRReader& r) { r.FCPUCardDFID = "3f"; }), Changed(Card, {{25, 0x3F}})},
            {"EF identifier 1000, little-endian", Card,
             DecodedThen([](TQRReader& r) { r.FCPUCardEFID = 1000; }),
             Changed(Card, {{26, 0xE8}, {27, 0x03}})},
            {"out-of-range numbers go as their low bits", Card, DecodedThen([](TQRReader& r) {
                 // 70000 is 0x11170; its low 16 bits, 0x1170, go little-endian as 0x70 then 0x11,
                 // while 300 goes as 44 and -1 as 0xFF.
                 r.FCPUCardEFID = 70000; // 0x11170
                 r.FMFCardBlockNumber = 300;
                 r.FMFOffsetWithinCardBlock = -1;
             }),
             Changed(Card, {{26, 0x70}, {27, 0x11}, {6, 44}, {7, 0xFF}})},
            {"authentication flags are never written", Card, DecodedThen([](TQRReader& r) {
                 r.FMFCardKeyAuthentication = 1;
                 r.FCPUKeyAuthentication = 0;
             }),
             Card},
            {"a short answer is patched as far as it reaches", Bytes(Card.begin(), Card.begin() + 30),
             [](TQRReader& r, auto) {
                 // The record is otherwise fresh, so within the 30 bytes the block numbers at 6
                 // and 7 become 0, byte 29 drops to its 0x0C bits, and nothing past index 29 is
                 // written.
                 r.FMFCardSecretKey = "FFFFFFFFFFFF";
                 r.FCPUCardEFID = 0x1234;
             },
             Changed(Bytes(Card.begin(), Card.begin() + 30), {{0, 0xFF},
                                                              {1, 0xFF},
                                                              {2, 0xFF},
                                                              {3, 0xFF},
                                                              {4, 0xFF},
                                                              {5, 0xFF},
                                                              {6, 0},
                                                              {7, 0},
                                                              {26, 0x34},
                                                              {27, 0x12},
                                                              {29, 0x0C}})},
        },
        PatchCard);
}

TEST(CardBlockTest, SimplePatchWritesOnlyCutsAndOrders) {
    // Resetting the record makes every field PatchSimple should ignore differ from the block. Byte
    // 47 goes from 0x05 to 0x02: the eight-byte order sets bit 1, while the four-byte and content
    // orders, now 0, clear bits 0 and 2.
    RunPatchCases({{"cuts and orders", Card, DecodedThen([](TQRReader& r) {
                        r = TQRReader(); // keys, flags and choices would all change the block
                        r.FContentSartbyte = 15;
                        r.FContentLength = 16;
                        r.FFourByteCardSartbyte = 3;
                        r.FFourByteCardLength = 4;
                        r.FEightByteCardSartbyte = 7;
                        r.FEightByteCardLength = 8;
                        r.FEightByteCardOrder = 1;
                    }),
                    Changed(Card, {{34, 15}, {35, 16}, {42, 3}, {43, 4}, {44, 7}, {45, 8}, {47, 0x02}})}},
                  CardBlock::PatchSimple);
}

// ---- hexadecimal texts

TEST(HexTextTest, BytesBecomeUpperCaseDigitPairs) {
    const std::uint8_t bytes[] = {0x00, 0x3F, 0xab, 0x09};
    EXPECT_EQ(HexText(bytes), "003FAB09");
    EXPECT_EQ(HexText({}), "");
}

TEST(HexTextTest, PairsAreParsedUpToTheLimit) {
    // The second argument caps the number of pairs: a trailing odd digit is dropped, and with a
    // cap of 2 the pair ZZ is never reached, so no error is raised.
    EXPECT_EQ(HexPairs("a1B2", 6), (Bytes{0xA1, 0xB2}));
    EXPECT_EQ(HexPairs("a1B2c", 6), (Bytes{0xA1, 0xB2}));
    EXPECT_EQ(HexPairs("0011ZZ", 2), (Bytes{0x00, 0x11}));
    EXPECT_EQ(HexPairs("", 6), Bytes{});
}

// The error must quote the first invalid two-character pair, counted from the start of the text. A
// blank or a 0x prefix is therefore not skipped but fails inside its pair, and a NUL or lone
// surrogate must reach the message unchanged.
TEST(HexTextTest, APairThatIsNotHexadecimalIsNamedWithEveryCharacter) {
    const QChar nul(u'\0'), loneSurrogate(char16_t(0xD800));
    const std::pair<QString, QString> cases[] = {
        {"12ZZ", "ZZ"},
        {"0g", "0g"},
        {"1 23", "1 "},
        {"+1", "+1"},
        {QString::fromUtf8("00\xD0\x90\xD0\x91"), QString::fromUtf8("АБ")},
        {"0x12", "0x"},
        // Characters a C string would cut or mangle.
        {QString("00") + nul + "1", nul + QString("1")},
        {QString("A") + nul, QString("A") + nul},
        {QString("11") + loneSurrogate + "F", loneSurrogate + QString("F")},
    };
    for (const auto& [text, pair] : cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            HexPairs(text, 16);
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError& e) {
            // The text is checked both as carried by the exception and as rendered by ErrorText,
            // which must return it unchanged.
            EXPECT_EQ(e.message(), "'" + pair + "' не является шестнадцатеричным числом");
            EXPECT_EQ(ErrorText(e), e.message());
        }
    }
}

} // namespace
