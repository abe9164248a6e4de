// kavroqr-cli line on the in-process virtual reader's line of readers: the checks before the
// first reader, the flash only where the firmware differs, Ctrl+C during a reader, the read-back
// and the JSON lines.
#include "cli/LineStation.h"
#include "base/ExitStatus.h"
#include "cli/CliHarness.h"

#include <QJsonArray>

namespace {
// A reader flashed with this image reports Kavro-QR-VKE-1.1.0, the name SampleFirmware holds; the
// flash cases below rely on it.
const QString SampleImage = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Firmaware/KavroQR-VKE-sample.bin");
const QString SampleFirmware = QStringLiteral("Kavro-QR-VKE-1.1.0");

// Splits captured output into its non-empty lines, so the trailing newline adds no empty last
// entry.
QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

// reader() is the virtual reader that run() talks to.
class LineStation : public CliHarness {
protected:
    // Puts a line of readers on the virtual reader's cable, e.g. "VKE | VKE" for two; a spec it
    // rejects records a fatal failure and leaves the helper.
    void line(const char* readers) { ASSERT_TRUE(reader().setLine(QString::fromUtf8(readers), QString())); }
    // The default text sets Baud and WiegandFormat, the two changes the PASS lines count.
    QString configurationFile(const char* name, const QByteArray& text = R"({"Baud":3,"WiegandFormat":34})") {
        return writeFile(QString::fromUtf8(name), text);
    }
};

// Whatever can be refused without a reader is refused before the first one: the cable is never
// touched.
TEST_F(LineStation, FilesAndArgumentsAreCheckedBeforeTheFirstReader) {
    configurationFile("good.conf");
    // Same content as good.conf, so only its Mifare name can make the case with --expect-family E
    // refuse it.
    configurationFile("mifare_KavroQRVM.conf");
    // A file that cannot be parsed and a file that is not a firmware image, for the InputFile
    // cases.
    writeFile("broken.conf", "{");
    writeFile("image.txt", "not an image");
    struct Case {
        QStringList arguments;
        int status;
        const char* err;
    };
    // The --default cases name the archive that is looked for and not found: family E when none is
    // given, default_KavroQRM.dat when --expect-family is M. The empty argument list is a usage
    // error that names --load.
    const Case cases[] = {
        {{"--load", "missing.conf"}, ExitStatus::InputFile, "отсутствует"},
        {{"--load", "broken.conf"}, ExitStatus::InputFile, "broken.conf"},
        {{"--load", "mifare_KavroQRVM.conf", "--expect-family", "E"}, ExitStatus::InputFile, "Mifare"},
        {{"--flash", "image.txt", "--firmware", "X"}, ExitStatus::InputFile, ""},
        {{"--default"}, ExitStatus::InputFile, "default_KavroQRE.dat"},
        {{"--default", "--expect-family", "M"}, ExitStatus::InputFile, "default_KavroQRM.dat"},
        {{"--flash", SampleImage}, ExitStatus::Usage, "--firmware"},
        {{"--load", "good.conf", "--default"}, ExitStatus::Usage, "--default"},
        {{"--set"}, ExitStatus::Usage, "--set"},
        {{"--set", "Baud=7"}, ExitStatus::Usage, "Baud"},
        {{"Baud=9600"}, ExitStatus::Usage, "Baud=9600"},
        {{"--count", "0", "--default"}, ExitStatus::Usage, "--count"},
        {{"--expect-model", "VX"}, ExitStatus::Usage, "VX"},
        {{"--expect-family", "Q"}, ExitStatus::Usage, "Q"},
        {{"--force", "--default"}, ExitStatus::Usage, "--force"},
        {{}, ExitStatus::Usage, "--load"},
    };
    // Relative names such as good.conf are looked up in programDir, where the files above were
    // written.
    QDir::setCurrent(programDir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Traffic is cleared before each case, so the empty-frames check sees this run alone.
        forgetTraffic();
        const Result result = run(QStringList{"line"} + c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        // No frame means the cable was never touched; empty standard output means neither a reader
        // line nor a summary was printed.
        EXPECT_TRUE(reader().frames.empty());
        EXPECT_EQ(result.out, "");
    }
}

// The flash runs only where the reader reports another firmware, and the reader must come back
// with the firmware named; a reader waiting in its bootloader is flashed as well.
TEST_F(LineStation, FlashesOnlyWhereTheFirmwareDiffersAndChecksWhatCameBack) {
    struct Case {
        const char* readers;
        const char* firmware;
        bool inBootloader;
        const char* line;
    };
    // The second case puts a reader already on 1.1.0 on the line, so no flash runs. The third
    // names 2.0.0, which the image does not deliver: the flash runs, and the reader then fails on
    // the firmware it reports.
    const Case cases[] = {
        {"VKE", "Kavro-QR-VKE-1.1.0", false,
         "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.1.0  прошивка обновлена (была Kavro-QR-VKE-1.0.3), записаны "
         "параметры (изменений: 1), проверено"},
        {"Kavro-QR-VKE-1.1.0", "Kavro-QR-VKE-1.1.0", false,
         "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.1.0  прошивка уже Kavro-QR-VKE-1.1.0, записаны параметры "
         "(изменений: 1), проверено"},
        {"VKE", "Kavro-QR-VKE-2.0.0", false,
         "FAIL  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.1.0  прошивка обновлена (была Kavro-QR-VKE-1.0.3); После "
         "обновления считыватель сообщает прошивку Kavro-QR-VKE-1.1.0, а ожидается Kavro-QR-VKE-2.0.0."},
        {"VKE", "Kavro-QR-VKE-1.1.0", true,
         "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.1.0  прошивка записана, записаны параметры (изменений: 1), "
         "проверено"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readers);
        line(c.readers);
        // A reader in its bootloader with erased firmware has none to report; it is flashed all
        // the same, and its line says the firmware was written, with no "была".
        if (c.inBootloader) {
            reader().mode = sim::Mode::Bootloader;
            reader().erased = true;
        }
        forgetTraffic();
        const Result result =
            run(QStringList{"line", "--flash", SampleImage, "--firmware", QString::fromUtf8(c.firmware),
                            "--set", "Baud=9600", "--count", "1"});
        const QStringList out = lines(result.out);
        // One reader line plus the summary, because of --count 1.
        ASSERT_EQ(out.size(), 2) << result.out.toStdString();
        EXPECT_EQ(out[0], QString::fromUtf8(c.line));
        EXPECT_EQ(result.status,
                  out[0].startsWith("PASS") ? ExitStatus::Success : ExitStatus::OperationFailed);
        // Any boot call means the flash ran; only the reader already on the named firmware must
        // skip it.
        const bool flashed = !reader().bootCalls.empty();
        EXPECT_EQ(flashed, !QString::fromUtf8(c.line).contains("прошивка уже"));
        // The update's own lines go to standard error, standard output keeps one line a reader.
        EXPECT_EQ(result.err.contains("Отключите считыватель"), flashed && !c.inBootloader);
    }
}

// Without --flash a bootloader reader cannot be served; it reports no model or firmware, so both
// show as "?".
TEST_F(LineStation, AReaderInItsBootloaderIsAFailWhenNoFlashIsAsked) {
    line("VKE");
    reader().mode = sim::Mode::Bootloader;
    reader().erased = true;
    const Result result = run("line --set Baud=9600 --count 1");
    EXPECT_EQ(result.status, ExitStatus::OperationFailed);
    EXPECT_TRUE(
        lines(result.out).first().startsWith("FAIL  №1  ?  ?  Считыватель ожидает обновления прошивки"));
}

// Ctrl+C while a reader is served finishes that reader first: before the erase the flash stops
// and the reader keeps its firmware; after the erase the flash runs to its end.
TEST_F(LineStation, CtrlCDuringAReaderFinishesItSafelyAndEndsTheLine) {
    struct Case {
        bool afterErase;
        const char* line;
        const char* firmware;
    };
    const Case cases[] = {
        {false,
         "FAIL  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3  Обновление прервано до удаления старой прошивки: "
         "прошивка считывателя не изменена.",
         "Kavro-QR-VKE-1.0.3"},
        {true,
         "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.1.0  прошивка обновлена (была Kavro-QR-VKE-1.0.3), "
         "записаны параметры (изменений: 1), проверено",
         "Kavro-QR-VKE-1.1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterErase);
        line("VKE | VKE");
        // Cleared per case so that the first case's press does not carry into the second run.
        interrupted = false;
        // The sleep hook presses Ctrl+C at the first wait where its condition holds: while the
        // reader is unplugged in the first case, once its firmware is erased in the second.
        onSleep = [this, &c] {
            const bool pressed = c.afterErase ? reader().erased : reader().mode == sim::Mode::Unplugged;
            if (pressed)
                interrupted = true;
        };
        // No --count: two readers are on the line, so only the interrupt can end it after the
        // first.
        const Result result = run(
            QStringList{"line", "--flash", SampleImage, "--firmware", SampleFirmware, "--set", "Baud=9600"});
        EXPECT_EQ(lines(result.out), (QStringList{QString::fromUtf8(c.line), "Линия остановлена (Ctrl+C).",
                                                  c.afterErase ? "Итого: прошли 1, не прошли 0."
                                                               : "Итого: прошли 0, не прошли 1."}));
        // The firmware left behind shows how the reader was finished: untouched when stopped
        // before the erase, fully flashed after it.
        EXPECT_EQ(reader().firmwareName, c.firmware);
        // The second VKE never arrives, since the station ends instead of waiting for it.
        EXPECT_EQ(reader().arrivals, 0) << "the line ends without waiting for the next reader";
    }
}

TEST_F(LineStation, JsonIsOneLinePerReaderThenTheSummary) {
    configurationFile("line.conf");
    line("VKE | VKE/129w=5");
    QDir::setCurrent(programDir.path());
    // --json comes before the command; the second reader's code 5 fault fails its write, so the
    // run ends in OperationFailed.
    const Result result = run("--json line --load line.conf --count 2");
    EXPECT_EQ(result.status, ExitStatus::OperationFailed);
    // One JSON object per line: one for each reader, then the summary.
    const QList<QByteArray> objects = result.out.trimmed().split('\n');
    ASSERT_EQ(objects.size(), 3) << result.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(objects[0]).object();
    EXPECT_EQ(first.value("result").toString(), "pass");
    EXPECT_EQ(first.value("model").toString(), "Kavro-QR-VKE");
    // Two changes, one for each key in line.conf.
    EXPECT_EQ(first.value("changes").toArray().size(), 2);
    const QJsonObject second = QJsonDocument::fromJson(objects[1]).object();
    EXPECT_EQ(second.value("result").toString(), "fail");
    EXPECT_EQ(second.value("status").toInt(), ExitStatus::OperationFailed);
    EXPECT_TRUE(second.value("error").toString().contains("код: 5")) << "the write fault's own text";
    const QJsonObject summary = QJsonDocument::fromJson(objects[2]).object();
    EXPECT_EQ(summary.value("command").toString(), "line");
    EXPECT_EQ(summary.value("status").toInt(), ExitStatus::OperationFailed);
    // The summary counts readers, passes and fails, and records that no Ctrl+C ended the line.
    EXPECT_EQ(summary.value("values").toObject(),
              (QJsonObject{{"readers", 2}, {"passed", 1}, {"failed", 1}, {"interrupted", false}}));
}

// Every write is read back by the core: a reader that acknowledged a value but keeps another
// fails with the value named.
TEST_F(LineStation, TheReadBackFailsAReaderThatDidNotKeepAValue) {
    // The first reader acknowledges its block 131 write but keeps the old value, so the read-back
    // finds KeyLight unchanged; the second takes the write.
    line("VKE/131w:keep=12 | VKE");
    const Result ran = run("line --set KeyLight=Выкл --count 2");
    EXPECT_EQ(ran.status, ExitStatus::OperationFailed);
    const QStringList shown = lines(ran.out);
    // At least the two reader lines and the summary.
    ASSERT_GE(shown.size(), 3) << ran.out.toStdString();
    EXPECT_TRUE(shown[0].startsWith("FAIL  №1")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("KeyLight: записано 0, считано 1")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("PASS  №2")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith("проверено")) << shown[1].toStdString();
}

// Without a complete link library no reader can answer: the station does not start waiting.
TEST_F(LineStation, AMissingLinkLibraryEndsTheRunAtOnce) {
    // RunLineStation is called directly with the parsed request, so the environment can be built
    // by hand with a link that fails to load.
    const CliRequest request = ParseCliArguments({"line", "--set", "Baud=9600"}).request;
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliEnvironment environment;
    environment.streams = {&out, &err, false};
    environment.openLink = [] { return ReaderLink::load(QStringLiteral("/nonexistent/libQrlib.so")); };
    // A call to sleep would mean the station began waiting for a reader, so it fails the test.
    environment.sleep = [](int) { FAIL() << "the station waited"; };
    CliReport report(environment.streams, false, "line");
    EXPECT_EQ(RunLineStation(request, environment, report), ExitStatus::NoReader);
    // The error names the library that is missing and says the line did not start; standard output
    // stays empty.
    EXPECT_TRUE(QString::fromUtf8(err.data()).contains("(нет: libQrlib.so): линия не запущена"));
    EXPECT_EQ(out.data(), "");
}

// Each reader's operations go into the history as a single command's would, its failures too.
TEST_F(LineStation, EveryReaderLeavesItsRecordsInTheHistory) {
    // The second reader, a VM with a code 5 write fault, fails its set.
    line("VKE | VM/129w=5");
    EXPECT_EQ(run("line --set WiegandFormat=34 --count 2").status, ExitStatus::OperationFailed);
    const Result listed = run("history --json");
    ASSERT_EQ(listed.status, ExitStatus::Success) << listed.err.toStdString();
    const QJsonArray records = listed.json.value("records").toArray();
    // Exactly one record per reader; the history command that lists them adds none.
    ASSERT_EQ(records.size(), 2);
    const QJsonObject first = records[0].toObject(), second = records[1].toObject();
    EXPECT_EQ(first.value("operation").toString(), "set");
    EXPECT_EQ(first.value("model").toString(), "Kavro-QR-VKE");
    EXPECT_EQ(first.value("result").toString(), "ok");
    EXPECT_EQ(second.value("operation").toString(), "set");
    EXPECT_EQ(second.value("model").toString(), "Kavro-QR-VM");
    EXPECT_EQ(second.value("result").toString(), "failed");
    // The failed record keeps the status the reader's failure had.
    EXPECT_EQ(second.value("status").toInt(), ExitStatus::OperationFailed);
}
