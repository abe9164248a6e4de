// kavroqr-cli's configuration writes read back what they wrote: a value the reader kept fails the
// command, named with what was written and what was read.
#include "base/ExitStatus.h"
#include "cli/CliHarness.h"

class VerifyCommand : public CliHarness {
protected:
    // The reader's key backlight off, so that a write turns it on.
    void SetUp() override {
        CliHarness::SetUp();
        reader().blocks[131][12] = 0;
    }
};

TEST_F(VerifyCommand, EveryWriteCommandFailsOnAValueTheReaderKept) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* faults;
        const char* difference;
        std::uint8_t block; // the block written last, read back after it
    };
    const QString file = writeFile("x.conf", R"({"KeyLight":1,"WiegandPulseWidth":9})");
    const Case cases[] = {
        {"set", {"set", "KeyLight=5 секунд"}, "131w:keep=12", "KeyLight: записано 1, считано 0", 131},
        {"load", {"load", file}, "129w:keep=1", "WiegandPulseWidth: записано 9, считано 5", 128},
        {"default", {"default"}, "128w:keep=35", "ContentLength: записано 3, считано 4", 128},
    };
    installShippedArchives();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        reader().blocks[131][12] = 0;
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));
        const QString expected =
            QStringLiteral("Проверка записи: считыватель хранит не те значения, что были "
                           "записаны!\n") +
            QString::fromUtf8(c.difference) + u'\n';

        const Result text = run(c.arguments);
        EXPECT_EQ(text.status, ExitStatus::OperationFailed);
        EXPECT_EQ(text.err, expected);
        EXPECT_FALSE(QString::fromUtf8(text.out).contains("успешно")) << text.out.toStdString();
        // The failure comes from a read after the last write.
        const auto last = std::find_if(reader().frames.rbegin(), reader().frames.rend(),
                                       [](const sim::Frame& frame) { return frame.direction == 1; });
        ASSERT_NE(last, reader().frames.rend());
        EXPECT_EQ(last->code, c.block);
        EXPECT_NE(last, reader().frames.rbegin()) << "read back after the write";

        const Result json = run(QStringList{"--json"} + c.arguments);
        EXPECT_EQ(json.status, ExitStatus::OperationFailed);
        EXPECT_EQ(json.json.value("result").toString(), "failed");
        EXPECT_TRUE(json.json.value("error").toString().endsWith(QString::fromUtf8(c.difference)));
    }
}

// --no-verify sends the same write and reads nothing back: the kept value passes unseen.
TEST_F(VerifyCommand, NoVerifyReadsNothingBack) {
    ASSERT_TRUE(reader().applyFaults("131w:keep=12"));
    const Result result = run(QStringList{"set", "KeyLight=1", "--no-verify"});
    EXPECT_EQ(result.status, ExitStatus::Success);
    ASSERT_FALSE(reader().frames.empty());
    EXPECT_EQ(reader().frames.back().direction, 1) << "the write is the last exchange";
    EXPECT_EQ(reader().blocks[131][12], 0);
}

// A reader that takes what it is sent passes, with one read of each written block after the writes.
TEST_F(VerifyCommand, AReaderThatTakesTheWritePasses) {
    const Result result = run(QStringList{"set", "KeyLight=1", "WiegandPulseWidth=9"});
    EXPECT_EQ(result.status, ExitStatus::Success);
    EXPECT_TRUE(QString::fromUtf8(result.out).endsWith("Параметры успешно записаны в считыватель!\n"));
    QStringList frames;
    for (const sim::Frame& frame : reader().frames)
        frames << QString::number(frame.code) + (frame.direction ? u'w' : u'r');
    // The connect's four reads, then each block's write and its read-back.
    EXPECT_EQ(frames.mid(frames.size() - 6), (QStringList{"131r", "131w", "131r", "129r", "129w", "129r"}));
}
