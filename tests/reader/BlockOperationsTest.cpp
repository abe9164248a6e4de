/*
 * Checks the block operations of a reader session against the in-process virtual reader. Every
 * read or write of the device, connection, QR and card blocks, and both combined writes, go
 * through one Operation signature, so the same loops cover them all. Faults are injected per
 * (block code, direction) exchange. Each test then inspects the frames the virtual reader
 * received, the record left behind and the dialog records. A write operation first reads its block
 * and then sends it back changed, so failures are listed for both the read step and the write step
 * of each write. Random round trips check that reading and then writing back returns the reader's
 * own bytes, apart from bits the writer masks.
 */
#include "base/AppError.h"
#include "config/QRReader.h"
#include "dialogs/Report.h"

#include "BlockTestSupport.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

// A block operation as its callers use it: the outcome, reported unless Silent.
using Operation = std::function<bool(BlockOperations&, TQRReader*, bool)>;

// Binds a read member to the Operation signature. The Outcome goes through Reported, so a
// non-silent failure shows its error box and the caller only sees the bool.
Operation Reading(Outcome (BlockOperations::*read)(TQRReader*)) {
    return [read](BlockOperations& blocks, TQRReader* record, bool silent) {
        return Reported((blocks.*read)(record), silent);
    };
}
// Binds a write member the same way. The second record argument is always nullptr here, so every
// write in these tests runs with the single record given.
Operation Writing(Outcome (BlockOperations::*write)(TQRReader*, TQRReader*)) {
    return [write](BlockOperations& blocks, TQRReader* record, bool silent) {
        return Reported((blocks.*write)(record, nullptr), silent);
    };
}

// One Operation per block and direction. The tests iterate over these constants, so a new
// operation has to be added here and to each list that should cover it.
const Operation ReadDevice = Reading(&BlockOperations::ReadDeviceParams);
const Operation WriteDevice = Writing(&BlockOperations::WriteDeviceParams);
const Operation ReadConnection = Reading(&BlockOperations::ReadConnectionParams);
const Operation WriteConnection = Writing(&BlockOperations::WriteConnectionParams);
const Operation ReadQR = Reading(&BlockOperations::ReadQRParams);
const Operation WriteQR = Writing(&BlockOperations::WriteQRParams);
const Operation ReadCard = Reading(&BlockOperations::ReadCardParams);
const Operation WriteCard = Writing(&BlockOperations::WriteCardParams);
const Operation WriteAll = Writing(&BlockOperations::WriteAllParams);
const Operation WriteSimple = Writing(&BlockOperations::WriteSimpleConfigParams);

// The direction half of a fault key: 0 selects the read exchange and 1 the write exchange,
// matching the second frame byte that the exchange tests check.
constexpr std::uint8_t ReadDir = 0, WriteDir = 1;

// A null record fails every operation in both modes, before any frame is sent and without a dialog
// even when not silent.
TEST_F(ReaderBlockTest, AnAbsentRecordSendsNothingAndShowsNothing) {
    for (const Operation& op : {ReadDevice, WriteDevice, ReadConnection, WriteConnection, ReadQR, WriteQR,
                                ReadCard, WriteCard, WriteAll, WriteSimple})
        for (bool silent : {false, true})
            EXPECT_FALSE(op(blocks, nullptr, silent));
    EXPECT_TRUE(reader().frames.empty());
    EXPECT_TRUE(dialogs.records().empty());
}

// One failing step: the fault injected into the exchange of (code, direction).
struct FailureCase {
    const char* what;
    Operation operation;
    std::uint8_t code;
    std::uint8_t direction;
    // Each entry sets exactly one of status and length. A status makes the exchange fail with that
    // code; a length makes it succeed with an answer of that many bytes.
    std::optional<std::int32_t> status;
    std::optional<std::int32_t> length;
    // The expected error text, verbatim. A length refused by a write's preliminary read uses the
    // short text with no operation name, while a status error in that read names the write.
    const char* text;
};

// Lengths sit just around each block's accepted size. The device read refuses 11 and 14,
// connection 31 and 33, QR 30 and 32, and card 48 and 50. The accepted sizes are therefore 12 or
// 13, 32, 31 and 49, which are the sizes RandomBlock builds. Negative lengths and 2147483647 as a
// status check that the text prints the number unchanged.
const FailureCase Failures[] = {
    {"device read status",
     ReadDevice,
     131,
     ReadDir,
     -13,
     {},
     "Чтение параметров устройства, в процессе выполнения произошла ошибка, код: -13"},
    {"device read 11 bytes",
     ReadDevice,
     131,
     ReadDir,
     {},
     11,
     "Чтение параметров устройства, неверная длина ответа: 11"},
    {"device read 14 bytes",
     ReadDevice,
     131,
     ReadDir,
     {},
     14,
     "Чтение параметров устройства, неверная длина ответа: 14"},
    {"device read 300 bytes",
     ReadDevice,
     131,
     ReadDir,
     {},
     300,
     "Чтение параметров устройства, неверная длина ответа: 300"},
    {"device read -1 bytes",
     ReadDevice,
     131,
     ReadDir,
     {},
     -1,
     "Чтение параметров устройства, неверная длина ответа: -1"},
    {"connection read status",
     ReadConnection,
     129,
     ReadDir,
     7,
     {},
     "Чтение параметров подключения, в процессе выполнения произошла ошибка, код: 7"},
    {"connection read 31 bytes",
     ReadConnection,
     129,
     ReadDir,
     {},
     31,
     "Чтение параметров подключения, неверная длина ответа: 31"},
    {"connection read 33 bytes",
     ReadConnection,
     129,
     ReadDir,
     {},
     33,
     "Чтение параметров подключения, неверная длина ответа: 33"},
    {"QR read status",
     ReadQR,
     130,
     ReadDir,
     -1,
     {},
     "Чтение параметров QR-кода, в процессе выполнения произошла ошибка, код: -1"},
    {"QR read 30 bytes",
     ReadQR,
     130,
     ReadDir,
     {},
     30,
     "Чтение параметров QR-кода, неверная длина ответа: 30"},
    {"QR read 32 bytes",
     ReadQR,
     130,
     ReadDir,
     {},
     32,
     "Чтение параметров QR-кода, неверная длина ответа: 32"},
    {"card read status",
     ReadCard,
     128,
     ReadDir,
     2147483647,
     {},
     "Чтение параметров карт, в процессе выполнения произошла ошибка, код: 2147483647"},
    {"card read 48 bytes",
     ReadCard,
     128,
     ReadDir,
     {},
     48,
     "Чтение параметров карт, неверная длина ответа: 48"},
    {"card read 50 bytes",
     ReadCard,
     128,
     ReadDir,
     {},
     50,
     "Чтение параметров карт, неверная длина ответа: 50"},
    {"card read -49 bytes",
     ReadCard,
     128,
     ReadDir,
     {},
     -49,
     "Чтение параметров карт, неверная длина ответа: -49"},

    {"device write, read status",
     WriteDevice,
     131,
     ReadDir,
     -13,
     {},
     "Запись параметров устройства, в процессе выполнения произошла ошибка, код: -13"},
    {"device write, read 11 bytes", WriteDevice, 131, ReadDir, {}, 11, "Неверная длина ответа: 11"},
    {"device write, read 14 bytes", WriteDevice, 131, ReadDir, {}, 14, "Неверная длина ответа: 14"},
    {"device write status",
     WriteDevice,
     131,
     WriteDir,
     -5,
     {},
     "В процессе записи параметров устройства произошла ошибка, код: -5"},
    {"connection write, read status",
     WriteConnection,
     129,
     ReadDir,
     3,
     {},
     "Запись параметров подключения, в процессе выполнения произошла ошибка, код: 3"},
    {"connection write, read 254 bytes",
     WriteConnection,
     129,
     ReadDir,
     {},
     254,
     "Неверная длина ответа: 254"},
    {"connection write, read -1 bytes", WriteConnection, 129, ReadDir, {}, -1, "Неверная длина ответа: -1"},
    // A preliminary read the block's own read would refuse: sending it back would shorten the block.
    {"connection write, read 0 bytes", WriteConnection, 129, ReadDir, {}, 0, "Неверная длина ответа: 0"},
    {"connection write, read 5 bytes", WriteConnection, 129, ReadDir, {}, 5, "Неверная длина ответа: 5"},
    {"connection write, read 31 bytes", WriteConnection, 129, ReadDir, {}, 31, "Неверная длина ответа: 31"},
    {"connection write, read 60 bytes", WriteConnection, 129, ReadDir, {}, 60, "Неверная длина ответа: 60"},
    {"connection write status",
     WriteConnection,
     129,
     WriteDir,
     4,
     {},
     "В процессе записи параметров подключения произошла ошибка, код: 4"},
    {"QR write, read status",
     WriteQR,
     130,
     ReadDir,
     -2,
     {},
     "Запись параметров QR-кода, в процессе выполнения произошла ошибка, код: -2"},
    {"QR write, read 300 bytes", WriteQR, 130, ReadDir, {}, 300, "Неверная длина ответа: 300"},
    {"QR write, read 0 bytes", WriteQR, 130, ReadDir, {}, 0, "Неверная длина ответа: 0"},
    {"QR write, read 30 bytes", WriteQR, 130, ReadDir, {}, 30, "Неверная длина ответа: 30"},
    {"QR write, read 32 bytes", WriteQR, 130, ReadDir, {}, 32, "Неверная длина ответа: 32"},
    {"QR write status",
     WriteQR,
     130,
     WriteDir,
     6,
     {},
     "В процессе записи параметров QR-кода произошла ошибка, код: 6"},
    {"card write, read status",
     WriteCard,
     128,
     ReadDir,
     -4,
     {},
     "Запись параметров карт, в процессе выполнения произошла ошибка, код: -4"},
    {"card write, read 256 bytes", WriteCard, 128, ReadDir, {}, 256, "Неверная длина ответа: 256"},
    {"card write, read 5 bytes", WriteCard, 128, ReadDir, {}, 5, "Неверная длина ответа: 5"},
    {"card write, read 48 bytes", WriteCard, 128, ReadDir, {}, 48, "Неверная длина ответа: 48"},
    {"card write, read 60 bytes", WriteCard, 128, ReadDir, {}, 60, "Неверная длина ответа: 60"},
    {"card write status",
     WriteCard,
     128,
     WriteDir,
     8,
     {},
     "В процессе записи параметров карт произошла ошибка, код: 8"},
};

// Values no read of the virtual reader's blocks produces.
TQRReader Marked() {
    // A failing operation must leave all of these untouched. 0A0B0C has only six hex digits, while
    // a card read always yields twelve, so this key can only come from this function.
    TQRReader r;
    r.FRSAddress = r.FQRDoorID = r.FMFCardBlockNumber = -77;
    r.FWiegandFormat = r.FQRRepeatSwipeTime = r.FNFCSwitch = r.FKeyLight = r.FBaud = 77;
    r.FProductKey = "marked";
    r.FMFCardSecretKey = "0A0B0C";
    return r;
}

// Runs every failure in both modes, each on a fresh reader with only that one fault set.
TEST_F(ReaderBlockTest, EveryFailureReturnsFalseWithItsStepsTextUnlessSilent) {
    for (const FailureCase& c : Failures) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (silent ? ", silent" : ""));
            // FreshReader drops the previous case's fault and blocks, and clearRecords drops its
            // dialogs, so each case counts only its own frames and boxes.
            FreshReader();
            // The fault value is status then length, the same order as in FailureCase.
            reader().faults[{c.code, c.direction}] = {c.status, c.length};
            dialogs.clearRecords();

            // record starts as a copy of marked, so after the failure Compare and the
            // field-by-field checks show the operation wrote nothing into it.
            const TQRReader marked = Marked();
            TQRReader record = marked;
            EXPECT_FALSE(c.operation(blocks, &record, silent));

            EXPECT_TRUE(record.Compare(&marked));
            EXPECT_EQ(record.FRSAddress, -77);
            EXPECT_EQ(record.FQRDoorID, -77);
            EXPECT_EQ(record.FMFCardBlockNumber, -77);
            EXPECT_EQ(record.FMFCardSecretKey, "0A0B0C");
            // Only a failing write exchange got as far as sending the block.
            EXPECT_EQ(Written().size(), c.direction == WriteDir ? 1u : 0u);
            // An empty expected text asserts that no box appeared at all, which is what silent
            // must produce.
            ExpectErrorBox(silent ? QString() : QString::fromUtf8(c.text));
        }
    }
}

// leavesLengthUnset makes the exchange return without storing an answer length. The expected texts
// show the operations then see -1, so an unset length fails as a wrong length instead of passing
// as a valid one.
TEST_F(ReaderBlockTest, AnAnswerLengthTheLibraryLeavesUnsetIsNoLength) {
    struct Case {
        const char* what;
        Operation operation;
        std::uint8_t code;
        const char* text;
    };
    const Case cases[] = {
        {"device read", ReadDevice, 131, "Чтение параметров устройства, неверная длина ответа: -1"},
        {"connection write", WriteConnection, 129, "Неверная длина ответа: -1"},
        {"card write", WriteCard, 128, "Неверная длина ответа: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshReader();
        reader().faults[{c.code, ReadDir}].leavesLengthUnset = true;
        dialogs.clearRecords();
        TQRReader record;
        EXPECT_FALSE(c.operation(blocks, &record, false));
        // The failing step is the read, so no block is sent.
        EXPECT_TRUE(Written().empty());
        ExpectErrorBox(QString::fromUtf8(c.text));
    }
}

// Key texts are converted before any exchange. WriteAll would otherwise send the device block
// first, yet no frame appears at all. The EConvertError also escapes the Operation instead of
// becoming an error box.
TEST_F(ReaderBlockTest, AKeyTextThatIsNotHexadecimalStopsTheWriteBeforeAnythingIsSent) {
    // Each case corrupts one key field through a member pointer: ZZ, a trailing G in the 32-digit
    // user key, or the x in 3F0x.
    const std::pair<QString TQRReader::*, const char*> cases[] = {
        {&TQRReader::FMFCardSecretKey, "0011ZZ"},
        {&TQRReader::FCPUUserKey, "00112233445566778899AABBCCDDEEG0"},
        {&TQRReader::FCPUCardDFID, "3F0x"},
    };
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(text);
        for (const Operation& op : {WriteCard, WriteAll}) {
            FreshReader();
            TQRReader record;
            record.*field = text;
            EXPECT_THROW(op(blocks, &record, false), EConvertError);
            EXPECT_TRUE(reader().frames.empty());
        }
    }
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(ReaderBlockTest, WriteProductKeyChangesOnlyTheKeyBytes) {
    // A 13-byte device block with key letters at indices 5 to 10 and 0xF7 in byte 3.
    const Bytes device = {1, 5, 2, 0xF7, 3, 'Q', 'U', 'A', 'R', 'N', 0, 4, 1};
    SetBlock(131, device);
    // Seven letters are given but only six fit. Bytes 5 to 10 become A to F and G is dropped. Byte
    // 3 goes from 0xF7 to 0x07, the same low-nibble mask ExpectedBack applies. Every other byte is
    // sent back as read.
    EXPECT_TRUE(Reported(blocks.WriteProductKey("ABCDEFG")));
    ASSERT_EQ(Written().size(), 1u);
    EXPECT_EQ(Written()[0].second,
              Changed(device, {{3, 0x07}, {5, 'A'}, {6, 'B'}, {7, 'C'}, {8, 'D'}, {9, 'E'}, {10, 'F'}}));

    // The failing step says what went wrong.
    reader().faults[{131, ReadDir}] = {{}, 14};
    EXPECT_FALSE(Reported(blocks.WriteProductKey("QUARN")));
    ExpectErrorBox("Чтение параметров устройства, неверная длина ответа: 14");
    // Still only the block from the first call, because the refused read sends nothing.
    EXPECT_EQ(Written().size(), 1u);
}

// Random blocks read into a record and written back unchanged: the reader gets its own bytes
// back except the marker, the flag bits sent as 0 and the card flags an unmarked block does
// not carry (a fresh record holds 0 for them).
Bytes RandomBlock(std::mt19937& random, std::uint8_t code) {
    std::uniform_int_distribution<int> byte(0, 255);
    // Sizes follow the accepted lengths: 12 or 13 for code 131, 49 for 128, 32 for 129, and 31 for
    // any other code, which here is only 130.
    const std::size_t size = code == 131 ? 12 + random() % 2 : code == 128 ? 49 : code == 129 ? 32 : 31;
    Bytes block(size);
    for (auto& b : block)
        b = std::uint8_t(byte(random));
    if (code == 131) {
        // A key is letters followed by zero bytes; blanks around it are trimmed on reading.
        const std::size_t letters = random() % 7;
        for (std::size_t k = 0; k < 6; ++k)
            block[5 + k] = k < letters ? std::uint8_t(33 + random() % 223) : 0;
    }
    // Three blocks in four carry 128 at byte 28. The rest keep a random byte there, which
    // exercises the unmarked path.
    if (code == 128 && random() % 4 != 0)
        block[28] = 128;
    return block;
}

// Models what a write masks. Device byte 3 keeps only its low nibble. For cards, byte 28 is always
// sent as 128, and bytes 29 and 30 keep the wider masks only when the block was marked. For
// example, an unmarked block with 0xFF in bytes 29 and 30 comes back with 0x0C and 0x08.
Bytes ExpectedBack(std::uint8_t code, Bytes block) {
    if (code == 131)
        block[3] &= 0x0F;
    if (code == 128) {
        const bool marked = block[28] == 128;
        block[28] = 128;
        block[29] &= marked ? 0x3F : 0x0C;
        block[30] &= marked ? 0x1F : 0x08;
        block[47] &= 0x07;
    }
    return block;
}

TEST_F(ReaderBlockTest, ReadThenWriteUnchangedGivesTheReaderItsOwnBytes) {
    // Card keys must read as upper-case hex of 12, 32 and 4 digits, that is 6, 16 and 2 bytes,
    // whatever random bytes the block holds.
    const QRegularExpression hex12("^[0-9A-F]{12}$"), hex32("^[0-9A-F]{32}$"), hex4("^[0-9A-F]{4}$");
    // 200 fixed seeds keep failures reproducible, and the trace names seed and code. One generator
    // serves all four codes of a seed, so each block also depends on the order of the tuple list.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        for (const auto& [code, read, write] :
             {std::tuple{std::uint8_t(131), ReadDevice, WriteDevice},
              std::tuple{std::uint8_t(129), ReadConnection, WriteConnection},
              std::tuple{std::uint8_t(130), ReadQR, WriteQR},
              std::tuple{std::uint8_t(128), ReadCard, WriteCard}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", code " + std::to_string(code));
            FreshReader();
            const Bytes block = RandomBlock(random, code);
            SetBlock(code, block);
            TQRReader record;
            ASSERT_TRUE(read(blocks, &record, false));
            if (code == 128) {
                EXPECT_TRUE(hex12.match(record.FMFCardSecretKey).hasMatch());
                EXPECT_TRUE(hex32.match(record.FCPUUserKey).hasMatch());
                EXPECT_TRUE(hex4.match(record.FCPUCardDFID).hasMatch());
            }
            // Writing back the untouched record sends exactly one block, under the same code and
            // equal to the read bytes after ExpectedBack.
            ASSERT_TRUE(write(blocks, &record, false));
            ASSERT_EQ(Written().size(), 1u);
            EXPECT_EQ(Written()[0].first, code);
            EXPECT_EQ(Written()[0].second, ExpectedBack(code, block));
        }
    }
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(ReaderBlockTest, TheVirtualReadersBlocksReadBackWhatWasWritten) {
    TQRReader written;
    // Reading all four blocks first fills every field with the reader's current values, so only
    // the fields set below differ when WriteAllParams sends the record.
    for (const Operation& read : {ReadDevice, ReadConnection, ReadQR, ReadCard})
        ASSERT_TRUE(read(blocks, &written, false));
    written.FProductKey = "KAVRO";
    written.FRSAddress = 17;
    written.FBaud = 3;
    written.FKeyLight = 0;
    written.FWiegandFormat = 34;
    written.FWiegandPulseWidth = 12;
    written.FQROperatingMode = 4;
    written.FQRRepeatSwipeTime = 10;
    written.FMFCardSecretKey = "A0A1A2A3A4A5";
    written.FCPUCardDFID = "3F00";
    written.FCPUCardEFID = 1000;
    written.FIDCard = 1;
    written.FReadIDCard = 1;
    written.FContentOrder = 1;
    written.FEightByteCardLength = 8;
    // Not silent, so any failure would leave a dialog record, which the last check would catch.
    ASSERT_TRUE(Reported(blocks.WriteAllParams(&written), false));

    TQRReader back;
    for (const Operation& read : {ReadDevice, ReadConnection, ReadQR, ReadCard})
        ASSERT_TRUE(read(blocks, &back, false));
    // A second record read from the replaced blocks must match, including key texts returned as
    // the same upper-case hex given.
    EXPECT_TRUE(back.Compare(&written));
    EXPECT_EQ(back.FRSAddress, 17);
    EXPECT_EQ(back.FQROperatingMode, 4);
    EXPECT_EQ(back.FMFCardSecretKey, "A0A1A2A3A4A5");
    EXPECT_EQ(back.FCPUCardDFID, "3F00");
    EXPECT_EQ(back.FCPUCardEFID, 1000);
    EXPECT_EQ(back.FIDCard, 1);
    EXPECT_EQ(back.FReadIDCard, 1);
    EXPECT_TRUE(dialogs.records().empty());
}

} // namespace
