#include "context/WriteVerification.h"
#include "context/ReaderContext.h"
#include "support/TestEnvironment.h"

#include <functional>

namespace {
using Group = BlockGroup;

// The frames the reader received from the given one on, as "131r", "131w".
QStringList framesFrom(const sim::VirtualReader& reader, std::size_t first) {
    QStringList frames;
    for (std::size_t i = first; i < reader.frames.size(); ++i)
        frames << QString::number(reader.frames[i].code) + (reader.frames[i].direction ? u'w' : u'r');
    return frames;
}
} // namespace

class WriteVerificationTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        context.SetWriteVerification(true);
    }

    ReaderContext context{inProcessLink()};
};

// Every write group reads its blocks back; a byte the reader keeps is named with the value sent
// and the value read, and the main record takes what was read back.
TEST_F(WriteVerificationTest, EveryWriteGroupNamesTheValueTheReaderKept) {
    struct Case {
        const char* name;
        Group group;
        const char* faults; // the byte the reader does not take
        std::function<void(TQRReader&)> change;
        const char* difference;
        std::function<int(const TQRReader&)> value;
        int held;           // what the reader kept, and so the main record must hold
        QStringList frames; // the write and its read-back
    };
    const Case cases[] = {
        {"device",
         Group::Device,
         "131w:keep=12",
         [](TQRReader& r) { r.FKeyLight = 0; },
         "KeyLight: записано 0, считано 1",
         [](const TQRReader& r) { return int(r.FKeyLight); },
         1,
         {"131r", "131w", "131r"}},
        {"simple page",
         Group::Simple,
         "131w:keep=12",
         [](TQRReader& r) { r.FKeyLight = 0; },
         "KeyLight: записано 0, считано 1",
         [](const TQRReader& r) { return int(r.FKeyLight); },
         1,
         {"129r", "129w", "128r", "128w", "131r", "131w", "131r", "129r", "128r"}},
        {"Wiegand",
         Group::Wiegand,
         "129w:keep=1",
         [](TQRReader& r) { r.FWiegandPulseWidth = 9; },
         "WiegandPulseWidth: записано 9, считано 5",
         [](const TQRReader& r) { return int(r.FWiegandPulseWidth); },
         5,
         {"129r", "129w", "129r"}},
        {"QR",
         Group::QR,
         "130w:keep=30",
         [](TQRReader& r) { r.FQRRepeatSwipeTime = 7; },
         "QRRepeatSwipeTime: записано 7, считано 2",
         [](const TQRReader& r) { return int(r.FQRRepeatSwipeTime); },
         2,
         {"130r", "130w", "130r"}},
        {"card",
         Group::Card,
         "128w:keep=48",
         [](TQRReader& r) { r.FNFCSwitch = 1; },
         "NFCSwitch: записано 1, считано 0",
         [](const TQRReader& r) { return int(r.FNFCSwitch); },
         0,
         {"128r", "128w", "128r"}},
        {"whole record (load, default)",
         Group::All,
         "128w:keep=6",
         [](TQRReader& r) {
             r.FMFCardBlockNumber = 9;
             r.FBaud = 4;
         },
         "MFCardBlockNumber: записано 9, считано 4",
         [](const TQRReader& r) { return int(r.FMFCardBlockNumber); },
         4,
         {"131r", "131w", "129r", "129w", "130r", "130w", "128r", "128w", "131r", "130r", "129r", "128r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        ASSERT_TRUE(context.Connect());
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));
        TQRReader values = *context.QRReader();
        c.change(values);
        const std::size_t before = reader().frames.size();

        const Outcome written = context.Write(c.group, values);

        EXPECT_EQ(written.kind, FailureKind::Verification);
        EXPECT_EQ(written.text, QStringLiteral("Проверка записи: считыватель хранит не те значения, что были "
                                               "записаны!\r") +
                                    QString::fromUtf8(c.difference));
        EXPECT_EQ(written.title, "Ошибка!");
        EXPECT_EQ(framesFrom(reader(), before), c.frames);
        // A failed verification never leaves the record claiming the value the reader kept.
        EXPECT_EQ(c.value(*context.QRReader()), c.held);
        context.Disconnect();
    }
}

// The values the reader took are in the main record beside the one it kept: the record is what
// was read back, not what was sent.
TEST_F(WriteVerificationTest, MainRecordIsWhatWasReadBack) {
    ASSERT_TRUE(context.Connect());
    ASSERT_TRUE(reader().applyFaults("131w:keep=12"));
    TQRReader values = *context.QRReader();
    values.FKeyLight = 0;
    values.FBaud = 4;
    values.FWiegandPulseWidth = 9;

    EXPECT_EQ(context.Write(Group::All, values).kind, FailureKind::Verification);
    EXPECT_EQ(context.QRReader()->FKeyLight, 1);
    EXPECT_EQ(context.QRReader()->FBaud, 4);
    EXPECT_EQ(context.QRReader()->FWiegandPulseWidth, 9);
}

// What passes: a reader that takes every value, a value its 12-byte device block cannot carry
// (never sent, so never a difference), and a write without verification, which reads nothing
// back and believes what it sent.
TEST_F(WriteVerificationTest, WhatPasses) {
    struct Case {
        const char* name;
        const char* model;
        const char* faults;
        bool verify;
        int keyLight;         // sent
        int recordedKeyLight; // in the main record afterwards
        QStringList frames;
    };
    const Case cases[] = {
        {"reader takes everything", "VKE", "", true, 0, 0, {"131r", "131w", "131r"}},
        // The 12-byte block has no key backlight: the record keeps what the connect found.
        {"no key backlight to write", "VE", "", true, 1, 0, {"131r", "131w", "131r"}},
        {"without verification", "VKE", "131w:keep=12", false, 0, 0, {"131r", "131w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        reader().setModel(QString::fromLatin1(c.model));
        context.SetWriteVerification(c.verify);
        ASSERT_TRUE(context.Connect());
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));
        TQRReader values = *context.QRReader();
        values.FKeyLight = std::uint8_t(c.keyLight);
        values.FRSAddress = 7;
        const std::size_t before = reader().frames.size();

        EXPECT_TRUE(context.Write(Group::Device, values));
        EXPECT_EQ(framesFrom(reader(), before), c.frames);
        EXPECT_EQ(context.QRReader()->FRSAddress, 7);
        EXPECT_EQ(context.QRReader()->FKeyLight, c.recordedKeyLight);
        context.Disconnect();
    }
}
