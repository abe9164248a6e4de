/*
 * Checks the two combined writes on a virtual reader preloaded with four recognisable blocks.
 * WriteAllParams sends the device, connection, QR and card blocks in that order.
 * WriteSimpleConfigParams patches the connection, card and device blocks from the simple page's
 * fields. Each step reads its block before writing it, so a fault stops the sequence at that step,
 * and the written codes show how far it got.
 */
#include "config/QRReader.h"

#include "BlockTestSupport.h"
#include "dialogs/Report.h"

#include <gtest/gtest.h>

namespace {

// Fault-key directions: 0 is the read exchange, 1 the write exchange.
constexpr std::uint8_t ReadDir = 0, WriteDir = 1;

// Recognisable blocks, flags valid, so that every byte that changes shows.
const Bytes Device = {9, 8, 7, 0x05, 6, 'Q', 'U', 'A', 'R', 'N', 0, 2, 1};
// Connection bytes 0 to 4 get small fixed values, so the simple write's changes at 0 to 3 stand
// out and byte 4 can be seen staying 0.
const Bytes Connection = Changed(Pattern(32, 100, 1), {{0, 26}, {1, 5}, {2, 10}, {3, 0}, {4, 0}});
const Bytes QR = Pattern(31, 50, 3);
// The card flag bytes fit inside the masks kept for a marked block (0x2D within 0x3F, 0x19 within
// 0x1F, 0x05 within 0x07). Any change in them therefore comes from the record, not from masking.
const Bytes Card = Changed(Pattern(49), {{28, 128}, {29, 0x2D}, {30, 0x19}, {47, 0x05}});

class CombinedWritesTest : public ReaderBlockTest {
protected:
    // The four blocks are set after the base SetUp opens the link. The tests below clear frames,
    // faults and records between cases but keep these blocks.
    void SetUp() override {
        ReaderBlockTest::SetUp();
        SetBlock(131, Device);
        SetBlock(129, Connection);
        SetBlock(130, QR);
        SetBlock(128, Card);
    }

    // What the simple page puts into its record; everything else differs from the reader too.
    static TQRReader SimpleRecord() {
        TQRReader r;
        r.FWiegandFormat = 44;
        r.FWiegandPulseWidth = 20;
        r.FWiegandPulseInterval = 30;
        r.FWiegandOutputFormat = 1;
        r.FWiegandWhetherToCheck = 1;
        r.FContentSartbyte = 2;
        r.FContentLength = 12;
        r.FContentOrder = 1;
        r.FFourByteCardSartbyte = 1;
        r.FFourByteCardLength = 3;
        r.FFourByteCardOrder = 0;
        r.FEightByteCardSartbyte = 4;
        r.FEightByteCardLength = 4;
        r.FEightByteCardOrder = 1;
        r.FKeyLight = 0;
        r.FProductKey = "OTHER";
        r.FRSAddress = 200;
        r.FBaud = 4;
        r.FQROperatingMode = 5;
        r.FMFCardSecretKey = "FFFFFFFFFFFF";
        r.FCPUCard = 0;
        return r;
    }
};

TEST_F(CombinedWritesTest, WriteAllParamsWritesTheFourBlocksInOrder) {
    TQRReader record = SimpleRecord();
    EXPECT_TRUE(Reported(blocks.WriteAllParams(&record), false));
    // The order is fixed: 131, 129, 130, then 128.
    EXPECT_EQ(WrittenCodes(), (std::vector<int>{131, 129, 130, 128}));
    // Only the device and QR payloads are compared. The device block takes nine changed bytes,
    // among them the key letters OTHER at 5 to 9, with byte 10 left 0.
    EXPECT_EQ(
        Written()[0].second,
        Changed(Device,
                {{0, 200}, {3, 0x04}, {5, 'O'}, {6, 'T'}, {7, 'H'}, {8, 'E'}, {9, 'R'}, {11, 4}, {12, 0}}));
    EXPECT_EQ(Written()[2].second, Changed(QR, {{27, 5}, {30, 0}}));
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(CombinedWritesTest, WriteAllParamsStopsAtTheFirstFailingBlock) {
    for (bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        // The fault stays set across both iterations; only the frame log and dialog records are
        // cleared.
        reader().frames.clear();
        dialogs.clearRecords();
        // The fault is on the QR read, the third step. The first two blocks are already written,
        // and the card block is never even read, so no frame with 128 appears.
        reader().faults[{130, ReadDir}] = {-3, {}};
        TQRReader record = SimpleRecord();
        EXPECT_FALSE(Reported(blocks.WriteAllParams(&record), silent));
        EXPECT_EQ(WrittenCodes(), (std::vector<int>{131, 129}));
        for (const sim::Frame& f : reader().frames)
            EXPECT_NE(f.code, 128);
        ExpectErrorBox(silent ? QString()
                              : "Запись параметров QR-кода, в процессе выполнения произошла ошибка, код: -3");
    }
}

TEST_F(CombinedWritesTest, WriteSimpleConfigParamsPatchesOnlyTheSimplePagesBytes) {
    TQRReader record = SimpleRecord();
    EXPECT_TRUE(Reported(blocks.WriteSimpleConfigParams(&record), false));
    // The simple write visits 129, 128 and 131, a different order from WriteAllParams, and never
    // touches 130.
    EXPECT_EQ(WrittenCodes(), (std::vector<int>{129, 128, 131}));
    // Parity stays the reader's: the simple page neither shows nor asks for it.
    EXPECT_EQ(Written()[0].second, Changed(Connection, {{0, 44}, {1, 20}, {2, 30}, {3, 1}}));
    EXPECT_EQ(Written()[1].second,
              Changed(Card, {{34, 2}, {35, 12}, {42, 1}, {43, 3}, {44, 4}, {45, 4}, {47, 0x06}}));
    // Only byte 12 of the 13-byte device block changes. The record's address, baud and key are not
    // applied.
    EXPECT_EQ(Written()[2].second, Changed(Device, {{12, 0}}));
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(CombinedWritesTest, WriteSimpleConfigParamsSendsATwelveByteDeviceBlockBackUnchanged) {
    // Dropping the last byte leaves a 12-byte block with no byte 12 to change, so it is sent back
    // exactly as read.
    const Bytes device12(Device.begin(), Device.end() - 1);
    SetBlock(131, device12);
    TQRReader record = SimpleRecord();
    EXPECT_TRUE(Reported(blocks.WriteSimpleConfigParams(&record), true));
    ASSERT_EQ(Written().size(), 3u);
    EXPECT_EQ(Written()[2].second, device12);
}

TEST_F(CombinedWritesTest, WriteSimpleConfigParamsStopsAtTheFailingStep) {
    struct Case {
        const char* what;
        std::uint8_t code;
        std::uint8_t direction;
        std::optional<std::int32_t> status;
        std::optional<std::int32_t> length;
        // Codes expected to be written before the stop. A failing write step is itself in the
        // list, because its block was sent.
        std::vector<int> written;
        const char* text;
    };
    const Case cases[] = {
        {"connection read",
         129,
         ReadDir,
         1,
         {},
         {},
         "Запись параметров подключения, в процессе выполнения произошла ошибка, код: 1"},
        {"connection write",
         129,
         WriteDir,
         2,
         {},
         {129},
         "В процессе записи параметров подключения произошла ошибка, код: 2"},
        {"card read",
         128,
         ReadDir,
         -9,
         {},
         {129},
         "Запись параметров карт, в процессе выполнения произошла ошибка, код: -9"},
        {"card write",
         128,
         WriteDir,
         9,
         {},
         {129, 128},
         "В процессе записи параметров карт произошла ошибка, код: 9"},
        {"card read too long", 128, ReadDir, {}, 254, {129}, "Неверная длина ответа: 254"},
        {"device read",
         131,
         ReadDir,
         -13,
         {},
         {129, 128},
         "Запись параметров устройства, в процессе выполнения произошла ошибка, код: -13"},
        {"device 14 bytes", 131, ReadDir, {}, 14, {129, 128}, "Неверная длина ответа: 14"},
        {"device write",
         131,
         WriteDir,
         5,
         {},
         {129, 128, 131},
         "В процессе записи параметров устройства произошла ошибка, код: 5"},
    };
    for (const Case& c : cases) {
        for (bool silent : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (silent ? ", silent" : ""));
            reader().frames.clear();
            reader().faults.clear();
            dialogs.clearRecords();
            reader().faults[{c.code, c.direction}] = {c.status, c.length};
            TQRReader record = SimpleRecord();
            EXPECT_FALSE(Reported(blocks.WriteSimpleConfigParams(&record), silent));
            EXPECT_EQ(WrittenCodes(), c.written);
            // A step after the failing one does not even read its block.
            if (c.code != 131) {
                for (const sim::Frame& f : reader().frames)
                    EXPECT_NE(f.code, 131);
            }
            ExpectErrorBox(silent ? QString() : QString::fromUtf8(c.text));
        }
    }
}

} // namespace
