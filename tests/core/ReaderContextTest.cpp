#include "context/ReaderContext.h"
#include "config/ConfigurationFile.h"
#include "context/ConfigurationPlan.h"
#include "context/WrittenBlocks.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "reader/ReaderLink.h"
#include "support/ContextProbe.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace {
// Waits for nothing and records nothing: the procedure as a script would run it.
class SilentHost : public FirmwareUpdateHost {
public:
    std::function<void()> duringWait;
    void clearLog() override {}
    void addLogLine(const QString&, bool) override {}
    QString lastLogLine() const override { return QString(); }
    void setProgress(int) override {}
    std::uint32_t tickCount() override { return ticks_ += 10; }
    void sleep(int) override {
        if (duringWait)
            duringWait();
    }
    void processEvents() override {}

private:
    std::uint32_t ticks_ = 0;
};
} // namespace

class ReaderContextTest : public TestEnvironment {
protected:
    ReaderContext context{inProcessLink()};
    using Group = BlockGroup;
};

TEST_F(ReaderContextTest, ConnectAdmitsAndReads) {
    ASSERT_TRUE(context.Connect());
    EXPECT_TRUE(context.Connected());
    ASSERT_NE(context.QRReader(), nullptr);
    EXPECT_EQ(context.QRReader()->FFirmwareVersion, "Kavro-QR-VKE-1.0.3");
    EXPECT_EQ(context.QRReader()->FProductKey, "QUARN");
    EXPECT_EQ(context.countConnections(), 1);
    EXPECT_FALSE(context.OperationRunning());

    context.Disconnect();
    EXPECT_FALSE(context.Connected());
    EXPECT_EQ(context.QRReader(), nullptr);
    EXPECT_FALSE(reader().linkOpen);
}

// Each refusal is an outcome with its text and kind, and ends with the link closed.
TEST_F(ReaderContextTest, RefusedReadersEndDisconnected) {
    struct Case {
        const char* faults;
        FailureKind kind;
        const char* text;
    };
    const Case cases[] = {
        {"nolink", FailureKind::NoReader,
         "Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."},
        {"131r=-13", FailureKind::NoReader, "Невозможно считать производителя считывателя!"},
        {"18r=-5", FailureKind::NoReader, "В процессе выполнения произошла ошибка, код: -5"},
        {"130r=-2", FailureKind::Reader,
         "Во время чтения параметров конфигурации считывателя произошла ошибка!\rПроверьте подключение и "
         "повторите попытку."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        reader().reset();
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));
        const Outcome outcome = context.Connect();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.text, QString::fromUtf8(c.text));
        EXPECT_FALSE(context.Connected());
        EXPECT_EQ(context.QRReader(), nullptr);
        EXPECT_FALSE(reader().linkOpen);
    }
    EXPECT_EQ(context.countConnections(), 4);
}

// The developer mode opens only before the first connect attempt, a failed one included; leaving
// it is always allowed.
TEST_F(ReaderContextTest, TheDeveloperModeOpensOnlyBeforeTheFirstConnectAttempt) {
    EXPECT_TRUE(context.DeveloperModeAllowed());
    EXPECT_TRUE(context.SetDeveloperMode(modeDeveloper));
    EXPECT_TRUE(context.SetDeveloperMode(modeSimple));

    ASSERT_TRUE(reader().applyFaults("nolink"));
    EXPECT_FALSE(context.Connect());
    EXPECT_FALSE(context.DeveloperModeAllowed());
    EXPECT_FALSE(context.SetDeveloperMode(modeDeveloper));
    EXPECT_EQ(context.DeveloperMode(), modeSimple);
    EXPECT_TRUE(context.SetDeveloperMode(modeSimple));
}

// A developer mode opened before the first connect stays, and can still be left.
TEST_F(ReaderContextTest, TheDeveloperModeOpenedBeforeAConnectCanBeLeftAfterIt) {
    ASSERT_TRUE(context.SetDeveloperMode(modeDeveloper));
    ASSERT_TRUE(context.Connect());
    EXPECT_EQ(context.DeveloperMode(), modeDeveloper);
    EXPECT_TRUE(context.SetDeveloperMode(modeDeveloper));
    EXPECT_TRUE(context.SetDeveloperMode(modeSimple));
    EXPECT_FALSE(context.SetDeveloperMode(modeDeveloper));
    EXPECT_EQ(context.DeveloperMode(), modeSimple);
}

// Without a link library no reader can answer: connect and flash say which file is missing
// instead of asking to check the cable, and a script gets the status of a missing reader.
TEST_F(ReaderContextTest, WithoutALinkLibraryConnectAndFlashNameTheFileLookedFor) {
    ReaderContext missing(ReaderLink::load(programPath("libQrlib.so")));
    EXPECT_FALSE(missing.VirtualReader());
    const QString failure = missing.LinkLibraryFailure();
    EXPECT_TRUE(failure.contains(programPath("libQrlib.so"))) << failure.toStdString();

    const Outcome connected = missing.Connect();
    EXPECT_EQ(connected.kind, FailureKind::NoReader);
    EXPECT_EQ(connected.text, failure);
    EXPECT_EQ(connected.style, 16);
    EXPECT_FALSE(missing.Connected());
    EXPECT_EQ(missing.countConnections(), 1);

    SilentHost host;
    Outcome makerMark;
    const Outcome flashed = missing.Flash(missing.BeginOperation(), programPath("any.bin"), host, makerMark);
    EXPECT_EQ(flashed.kind, FailureKind::NoReader);
    EXPECT_EQ(flashed.text, failure);

    EXPECT_TRUE(context.VirtualReader());
    EXPECT_TRUE(context.LinkLibraryFailure().isEmpty());
}

// While one operation holds the reader, every other one is refused before it sends anything.
TEST_F(ReaderContextTest, OneOperationAtATime) {
    ASSERT_TRUE(context.Connect());
    const TQRReader before = *context.QRReader();
    reader().frames.clear();
    {
        ReaderContext::Operation held = context.BeginOperation();
        ASSERT_TRUE(held);
        EXPECT_FALSE(context.BeginOperation());
        TQRReader values = before;
        values.FRSAddress = 9;
        QString name;
        Outcome makerMark;
        SilentHost host;
        for (const Outcome& refused :
             {context.Connect(), context.Read(Group::All), context.Write(Group::Device, values),
              context.ReadFirmwareName(name),
              context.Flash(context.BeginOperation(), programPath("none.bin"), host, makerMark)})
            EXPECT_EQ(refused.kind, FailureKind::Busy);
        EXPECT_TRUE(reader().frames.empty());
        EXPECT_EQ(context.countConnections(), 1);
    }
    EXPECT_FALSE(context.OperationRunning());
    EXPECT_TRUE(context.Read(Group::Device));
}

// The main record equals what the reader holds after every successful write, for every group,
// and stays as it was for a block the reader refused. What the reader answers to a write is no
// statement of what it holds: here it answers every write with bytes of its own.
TEST_F(ReaderContextTest, TheMainRecordFollowsEveryWrite) {
    ASSERT_TRUE(context.Connect());
    for (const std::uint8_t code : {128, 129, 130, 131})
        reader().faults[{code, 1}].answer = QByteArray(reader().blocks[code].size(), char(0xA5));
    for (const Group group :
         {Group::Device, Group::Wiegand, Group::QR, Group::Card, Group::Simple, Group::All}) {
        SCOPED_TRACE(int(group));
        TQRReader values = *context.QRReader();
        values.FRSAddress = (values.FRSAddress + 7) % 256;
        values.FBaud = (values.FBaud + 1) % 5;
        values.FKeyLight = (values.FKeyLight + 1) % 3;
        values.FWiegandPulseWidth = std::uint8_t(values.FWiegandPulseWidth + 3);
        values.FQRRepeatSwipeTime = (values.FQRRepeatSwipeTime + 1) % 5;
        values.FMFCardBlockNumber = (values.FMFCardBlockNumber + 1) % 64;
        // A card value the simple write sends as well as the card write.
        values.FContentLength = (values.FContentLength + 1) % 16;
        ASSERT_TRUE(context.Write(group, values));

        TQRReader fresh;
        for (auto read : {&BlockOperations::ReadDeviceParams, &BlockOperations::ReadConnectionParams,
                          &BlockOperations::ReadQRParams, &BlockOperations::ReadCardParams})
            ASSERT_TRUE((ContextProbe::blocks(context).*read)(&fresh));
        const TQRReader& main = *context.QRReader();
        EXPECT_TRUE(main.Compare(&fresh));
        EXPECT_EQ(main.FRSAddress, fresh.FRSAddress);
        EXPECT_EQ(main.FMFCardBlockNumber, fresh.FMFCardBlockNumber);
        EXPECT_EQ(main.FQRRepeatSwipeTime, fresh.FQRRepeatSwipeTime);
        EXPECT_EQ(main.FContentLength, fresh.FContentLength);
    }
    reader().faults.clear();

    const TQRReader before = *context.QRReader();
    ASSERT_TRUE(reader().applyFaults(QStringLiteral("129w=-6")));
    TQRReader values = before;
    values.FWiegandPulseWidth = std::uint8_t(before.FWiegandPulseWidth + 1);
    const Outcome failed = context.Write(Group::Wiegand, values);
    EXPECT_EQ(failed.kind, FailureKind::Reader);
    EXPECT_EQ(failed.text, "В процессе записи параметров подключения произошла ошибка, код: -6");
    EXPECT_EQ(context.QRReader()->FWiegandPulseWidth, before.FWiegandPulseWidth);
}

// A configuration file is planned over the reader's values: a key the file lacks keeps them.
TEST_F(ReaderContextTest, AFilePlanKeepsWhatTheFileDoesNotCarry) {
    ASSERT_TRUE(context.Connect());
    const QString file = programPath("baud.conf");
    SaveConfigurationFile(file, QStringLiteral("{\"Baud\":3}"));
    ConfigurationPlan plan;
    ASSERT_TRUE(PlanConfigurationFile(context, file, plan));
    EXPECT_FALSE(plan.identical);
    EXPECT_EQ(plan.proposed.FBaud, 3);
    EXPECT_EQ(plan.proposed.FRSAddress, context.QRReader()->FRSAddress);
    const auto changes = ConfigurationChanges(*context.QRReader(), plan.proposed);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], FindReaderValue("Baud"));
    // Texts the program composes spell the label in Cyrillic; the values as the page shows them.
    EXPECT_EQ(ConfigurationChangesText(*context.QRReader(), plan.proposed),
              "Скорость передачи: 115200 → 19200");
    EXPECT_EQ(ConfigurationChangesText(*context.QRReader(), *context.QRReader()), "");

    const Outcome missing = PlanConfigurationFile(context, programPath("missing.conf"), plan);
    EXPECT_EQ(missing.kind, FailureKind::Input);
    EXPECT_EQ(missing.title, "Внимание!");
}

// A log line that cannot be kept stops the update (the window's log raises), but the image was
// fine: that is a failed update, not a file that cannot be used.
TEST_F(ReaderContextTest, AnUpdateStoppedByItsLogIsNoUnusableImage) {
    class UnloggedHost : public SilentHost {
    public:
        void addLogLine(const QString&, bool) override {
            throw ELogFileError("Не удалось открыть файл журнала");
        }
    };
    const QString image = writeFile("image.bin", QByteArray(100, 'x'));
    UnloggedHost host;
    Outcome makerMark;
    const Outcome flashed = context.Flash(context.BeginOperation(), image, host, makerMark);
    EXPECT_EQ(flashed.kind, FailureKind::Reader);
    EXPECT_EQ(
        flashed.text,
        "В процессе обновления прошивки считывателя произошла ошибка: Не удалось открыть файл журнала!");
    EXPECT_FALSE(context.OperationRunning());
}

TEST_F(ReaderContextTest, AFlashOfAnUnreadableImageLeavesTheReaderUntouched) {
    ASSERT_TRUE(context.Connect());
    reader().frames.clear();
    SilentHost host;
    Outcome makerMark;
    const Outcome flashed =
        context.Flash(context.BeginOperation(), programPath("missing.bin"), host, makerMark);
    EXPECT_EQ(flashed.kind, FailureKind::Input);
    EXPECT_TRUE(flashed.text.startsWith("В процессе обновления прошивки считывателя произошла ошибка: "));
    EXPECT_TRUE(reader().frames.empty());
    EXPECT_TRUE(reader().bootCalls.empty());
    EXPECT_FALSE(context.OperationRunning());
}

// A write of several blocks that stops at one tells which blocks the reader took and which it
// did not get, and the main record follows exactly the blocks taken.
TEST_F(ReaderContextTest, AStoppedWriteNamesTheBlocksItLeftAndTheRecordFollowsThem) {
    using B = BlockGroup;
    struct Case {
        Group group;
        const char* faults;
        std::vector<B> written;
        std::vector<B> notWritten;
    };
    const Case cases[] = {
        {Group::All, "130r=-5", {B::Device, B::Wiegand}, {B::QR, B::Card}},
        {Group::All, "131w=-5", {}, {B::Device, B::Wiegand, B::QR, B::Card}},
        {Group::All, "128w=-5", {B::Device, B::Wiegand, B::QR}, {B::Card}},
        {Group::All, "", {B::Device, B::Wiegand, B::QR, B::Card}, {}},
        {Group::Simple, "128w=-5", {B::Wiegand}, {B::Card, B::Device}},
        {Group::Wiegand, "129w=-5", {}, {B::Wiegand}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        reader().reset();
        ASSERT_TRUE(context.Connect());
        const TQRReader before = *context.QRReader();
        TQRReader values = before;
        values.FRSAddress = before.FRSAddress + 1;                               // device
        values.FWiegandFormat = 34;                                              // connection
        values.FQRRepeatSwipeTime = std::uint8_t(before.FQRRepeatSwipeTime + 1); // QR
        values.FContentLength = std::uint8_t(before.FContentLength + 1);         // card
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));
        WrittenBlocks blocks;
        const Outcome written = context.Write(c.group, values, &blocks);
        EXPECT_EQ(bool(written), c.notWritten.empty());
        EXPECT_EQ(blocks.written, c.written);
        EXPECT_EQ(blocks.notWritten, c.notWritten);

        const TQRReader& main = *context.QRReader();
        const auto took = [&blocks](B block) {
            return std::find(blocks.written.begin(), blocks.written.end(), block) != blocks.written.end();
        };
        if (c.group == Group::All) {
            EXPECT_EQ(main.FRSAddress, took(B::Device) ? values.FRSAddress : before.FRSAddress);
            EXPECT_EQ(main.FQRRepeatSwipeTime,
                      took(B::QR) ? values.FQRRepeatSwipeTime : before.FQRRepeatSwipeTime);
        }
        EXPECT_EQ(main.FWiegandFormat, took(B::Wiegand) ? values.FWiegandFormat : before.FWiegandFormat);
        EXPECT_EQ(main.FContentLength, took(B::Card) ? values.FContentLength : before.FContentLength);
        context.Disconnect();
    }
}

TEST(WrittenBlocksText, SaysWhatTookAndWhatDidNot) {
    using B = BlockGroup;
    EXPECT_EQ(WrittenBlocksText({{B::Device, B::Wiegand}, {B::QR, B::Card}}),
              "Записаны в считыватель: параметры устройства, параметры подключения.\n"
              "Не записаны: параметры QR-кода, параметры карт.");
    EXPECT_EQ(WrittenBlocksText({{}, {B::Wiegand, B::Card, B::Device}}),
              "В считыватель ничего не записано.\n"
              "Не записаны: параметры подключения, параметры карт, параметры устройства.");
    EXPECT_EQ(BlockKeys({B::Device, B::Wiegand, B::QR, B::Card}),
              QStringList({"Device", "Connection", "QR", "Card"}));
}
