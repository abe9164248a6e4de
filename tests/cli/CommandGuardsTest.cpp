// The guards of the single commands: a reader of another model or card family, and a
// configuration file meant for the other card family, are refused before anything is written.
#include "base/ExitStatus.h"
#include "cli/CliHarness.h"
#include "config/ConfigFileFamily.h"

#include <QJsonArray>

namespace {
// Firmware image found under the program directory that the compile-time KAVROQR_PROGRAM_DIR
// gives. Only the flash case uses it, and that case must be refused before any bootloader call.
const QString SampleImage = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Firmaware/KavroQR-VKE-sample.bin");
} // namespace

// An empty fixture. The run, reader, writeFile and programDir used below all come from CliHarness.
class CommandGuards : public CliHarness {};

TEST_F(CommandGuards, TheWrongReaderOrFileIsRefusedBeforeAnythingIsWritten) {
    installShippedArchives();
    // Three files hold the same single value. One name ends in _KavroQRVE.conf, one ends in
    // _kavroqrvm.CONF in other letter case, and one has no family ending, so the file guard can
    // only go by the name.
    for (const char* name : {"plain.conf", "x_KavroQRVE.conf", "x_kavroqrvm.CONF"})
        writeFile(QString::fromUtf8(name), R"({"Baud":3})");
    // The cases pass bare file names, and those resolve against the current directory.
    QDir::setCurrent(programDir.path());
    struct Case {
        const char* model; // the reader on the cable
        QStringList arguments;
        int status;
        const char* err;
    };
    // --expect-model takes the full name or a short one (VM is reported as Kavro-QR-VM), and
    // --expect-family takes either letter case. A file meant for the other family gives InputFile
    // unless --force is given. A reader that differs from the expectation gives NoReader, for
    // load, default, set and flash alike.
    const Case cases[] = {
        {"VKE", {"load", "x_KavroQRVE.conf", "--expect-model", "Kavro-QR-VKE"}, ExitStatus::Success, ""},
        {"VKE", {"load", "plain.conf", "--expect-family", "e"}, ExitStatus::Success, ""},
        {"VKE",
         {"load", "x_kavroqrvm.CONF"},
         ExitStatus::InputFile,
         "Файл \"x_kavroqrvm.CONF\" предназначен для считывателей с картами Mifare, а считыватель читает "
         "карты "
         "EM-Marine. Файл не записан (--force записывает его всё равно)."},
        {"VKE", {"load", "x_kavroqrvm.CONF", "--force"}, ExitStatus::Success, ""},
        {"VM", {"load", "x_KavroQRVE.conf"}, ExitStatus::InputFile, "картами EM-Marine"},
        {"VKE",
         {"load", "plain.conf", "--expect-model", "VM"},
         ExitStatus::NoReader,
         "Модель считывателя Kavro-QR-VKE, а ожидается Kavro-QR-VM."},
        {"HM",
         {"default", "--expect-family", "E"},
         ExitStatus::NoReader,
         "Считыватель читает карты Mifare, а ожидается EM-Marine."},
        {"HM", {"default", "--expect-family", "M"}, ExitStatus::Success, ""},
        {"VKE", {"set", "Baud=9600", "--expect-model", "HKE"}, ExitStatus::NoReader, "Kavro-QR-HKE"},
        {"VKE", {"flash", SampleImage, "--expect-family", "M"}, ExitStatus::NoReader, "ожидается Mifare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Reset before each case, so the writes and boot calls checked below belong to this case.
        reader().reset();
        ASSERT_TRUE(reader().setModel(QString::fromUtf8(c.model)));
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        // An empty expected text is contained in any QString, so the success cases leave standard
        // error unchecked.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.err))) << result.err.toStdString();
        // A refused run must write nothing, and an accepted one must write something.
        EXPECT_EQ(reader().writes().empty(), c.status != ExitStatus::Success);
        // No case may reach the bootloader: the only flash case is refused by its family guard.
        EXPECT_TRUE(reader().bootCalls.empty());
    }
}

// An ending of _KavroQRVE gives family 0 and _kavroqrvm gives family 1, in any letter case and
// after a Unix or Windows folder part. 255 means the name says nothing, also when .bak follows the
// ending. A mismatch text appears only for a family-1 name against family 0, and never against
// 255.
TEST(ConfigFileFamily, TheNameSaysTheFamilyOrNothing) {
    struct Case {
        const char* name;
        std::uint8_t family;
        bool mismatchOnEm;
    };
    const Case cases[] = {
        {"/a/b/2401_KavroQRVE.conf", 0, false},
        {"C:\\x\\line_kavroqrvm.conf", 1, true},
        {"line.conf", 255, false},
        {"_KavroQRVM.conf.bak", 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConfigFileCardFamily(QString::fromUtf8(c.name)), c.family);
        EXPECT_EQ(!ConfigFileFamilyMismatch(QString::fromUtf8(c.name), 0).isEmpty(), c.mismatchOnEm);
        EXPECT_TRUE(ConfigFileFamilyMismatch(QString::fromUtf8(c.name), 255).isEmpty());
    }
}

// restore takes the guards too: the configuration the history kept goes back only into the
// reader the run expects.
TEST_F(CommandGuards, RestoreWritesOnlyIntoTheExpectedReader) {
    ASSERT_EQ(run("set Baud=9600").status, ExitStatus::Success);
    const Result listed = run("history --json");
    ASSERT_FALSE(listed.json.value("records").toArray().isEmpty());
    // The newest record is the set above. Its integer id is passed to restore as text.
    const QString id =
        QString::number(listed.json.value("records").toArray().last().toObject().value("id").toInteger());

    forgetTraffic();
    // The default reader does not read that family, so restore must stop with NoReader and write
    // nothing.
    const Result refused = run(QStringList{"restore", id, "--expect-family", "M"});
    EXPECT_EQ(refused.status, ExitStatus::NoReader);
    EXPECT_TRUE(refused.err.contains("ожидается Mifare")) << refused.err.toStdString();
    EXPECT_TRUE(reader().writes().empty());

    // The short name VKE matches the harness's reader, so this restore writes.
    const Result restored = run(QStringList{"restore", id, "--expect-model", "VKE"});
    EXPECT_EQ(restored.status, ExitStatus::Success) << restored.err.toStdString();
    EXPECT_FALSE(reader().writes().empty());
}
