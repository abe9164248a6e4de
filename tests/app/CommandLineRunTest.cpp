// The unattended run on the virtual reader: the command line read at show time, the pending run,
// and each run kind carried out by the timer through the window's own actions.
#include "base/AppPaths.h"
#include "base/ExitStatus.h"
#include "log/DailyLog.h"
#include "pages/PagesHarness.h"
#include "service/ServicePage.h"
#include "widgets/ControlGroups.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <optional>

namespace {
// Texts of the run's message boxes, compared whole with what texts() collects.
const QString DefaultWritten = "Конфигурация по умолчанию успешно записана в считыватель!";
const QString LoadedAndWritten = "Конфигурация успешно считана и записана в считыватель!";
const QString Differs = "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?";
const QString Updated = "Прошивка считывателя успешно обновлена!";
// The name the virtual reader must report after a successful update.
const QByteArray NewFirmware = "Kavro-QR-VKE-1.1.0";

// A firmware image that the virtual reader runs under the given name after the update.
QByteArray firmwareImage(const QByteArray& name = NewFirmware) {
    // The name follows a marker inside filler bytes and ends with a zero byte; without an argument
    // it is NewFirmware.
    return QByteArray(300, '\x5A') + "KVQR-FIRMWARE-NAME:" + name + '\0' + QByteArray(200, '\x17');
}
} // namespace

// Each test starts with the window shown and with dialog records and reader frames cleared, so
// only its own run's traffic is checked.
class UnattendedRun : public PagesHarness {
protected:
    void SetUp() override {
        PagesHarness::SetUp();
        // The update's waits only let the window process its messages.
        form->firmware().Sleep = [](int) { QApplication::processEvents(); };
        show();
        dialogs.clearRecords();
        reader().frames.clear();
    }

    // Reads the arguments as the window does at show time and lets the timer fire.
    void run(const QStringList& arguments) {
        form->unattendedRun().ChooseCommandLineRun(arguments);
        QElapsedTimer waited;
        waited.start();
        // Polls in 50 ms slices for up to 5 seconds; a timer still active means the run never
        // fired, and the assertion ends the test.
        while (form->unattendedRun().tmrRunParam->isActive() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(form->unattendedRun().tmrRunParam->isActive()) << "the run did not start";
        // One more pass handles events queued while the run executed, before the test checks.
        QApplication::processEvents();
    }

    void installShippedArchive() {
        QDir().mkpath(AppPaths::confDir());
        // QFile::copy does not overwrite an existing file, so this is called once per test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat"),
                                AppPaths::confDir() + "default_KavroQRE.dat"));
    }

    // The service page counts as unlocked when its tab is visible.
    void unlockService() { SetControlProperty(form->tsService, QStringLiteral("TabVisible"), true); }

    std::vector<QString> texts() const {
        std::vector<QString> result;
        for (const Box& box : boxes())
            result.push_back(box.text);
        return result;
    }
    // A code counts as written when any frame was written with it.
    bool wrote(std::uint8_t code) const { return !written(code).isEmpty(); }
};

// Option names match regardless of case. A missing firmware file cancels the whole run, even
// alongside another option. closeafterexecute alone is recorded but arms nothing.
TEST_F(UnattendedRun, PendingRunArmsTheTimerAndLocksTheConnectButton) {
    const QString conf = programPath("Site/Gate A_KavroQRVE.conf");
    const struct {
        QStringList arguments;
        int kind;
        QString fileName;
        bool close;
    } cases[] = {
        {{"UPLOADDEFCONFDEV", "closeafterexecute"}, 4, "", true},
        {{"uploadconfdev=" + conf}, 3, conf, false},
        {{"updatefirmwaredev"}, 2, "", false},
        {{"updatefirmwaredev=" + programPath("absent.bin"), "uploaddefconfdev"}, 0, "", false},
        {{"closeafterexecute"}, 0, "", true},
        {{}, 0, "", false},
    };
    EXPECT_EQ(form->unattendedRun().tmrRunParam->interval(), 500);
    for (const auto& c : cases) {
        const std::string name = c.arguments.join(' ').toStdString();
        form->unattendedRun().ChooseCommandLineRun(c.arguments);
        const CommandLineRun& pending = form->unattendedRun().pendingRun();
        EXPECT_EQ(pending.kind, c.kind) << name;
        // The timer is armed exactly when a run is pending, and the connect button is locked for
        // that time.
        EXPECT_EQ(form->unattendedRun().tmrRunParam->isActive(), c.kind > 0) << name;
        EXPECT_EQ(form->btnConnect->isEnabled(), c.kind == 0) << name;
        EXPECT_EQ(pending.FileName, c.fileName) << name;
        EXPECT_EQ(pending.CloseAfterExecute, c.close) << name;
    }
}

TEST_F(UnattendedRun, FactoryDefaultIsWrittenAndTheWindowClosesWhenAsked) {
    installShippedArchive();
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "closeafterexecute" : "window stays");
        // Disconnected first, so the second pass starts like the first.
        if (form->Connected())
            form->SetDisconnectedState();
        dialogs.clearRecords();
        reader().frames.clear();
        QStringList arguments{"uploaddefconfdev"};
        if (close)
            arguments << "closeafterexecute";
        run(arguments);
        EXPECT_EQ(texts(), std::vector<QString>{DefaultWritten});
        EXPECT_TRUE(wrote(131) && wrote(129) && wrote(130) && wrote(128));
        EXPECT_TRUE(form->btnConnect->isEnabled());
        EXPECT_EQ(form->isVisible(), !close);
        // A run that closes the window also disconnects; one that keeps it stays connected.
        EXPECT_EQ(form->Connected(), !close);
        if (!close) {
            // The simple mode's own page, with the values written; its device page stays closed.
            EXPECT_EQ(form->PagerMain->currentWidget(), form->tsConfig);
            EXPECT_EQ(control<QLineEdit>("edtModel2")->text(), "Kavro-QR-VKE");
        }
    }
}

TEST_F(UnattendedRun, ConfigurationFileKeepsItsCapitalsAndIsWritten) {
    // The path keeps its spaces and capitals, and the option names are upper- and mixed-case.
    const QString conf = programPath("Site Configs/Gate A_KavroQRVE.conf");
    WriteTestFile(conf, R"({"QRRepeatSwipeTime":7,"KeyLight":1})");
    run({"UploadConfDev=" + conf, "CLOSEAFTEREXECUTE"});
    // The file differs from the reader, so the change prompt comes before the success message.
    EXPECT_EQ(texts(), (std::vector<QString>{Differs, LoadedAndWritten}));
    EXPECT_TRUE(wrote(130));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Connected());
}

// A value no page offers fails the unattended load like a broken file: status 3, nothing sent.
TEST_F(UnattendedRun, AValueNoPageOffersEndsTheRunWithTheInputFileStatus) {
    const QString conf = programPath("line_KavroQRVE.conf");
    // 27 is not among the allowed Wiegand formats listed in the details below.
    WriteTestFile(conf, R"({"Baud":1,"WiegandFormat":27})");
    run({"uploadconfdev=" + conf, "closeafterexecute"});
    EXPECT_EQ(texts(), (std::vector<QString>{"В процессе чтения конфигурации из файла \"" + conf +
                                             "\" произошла ошибка!"}));
    EXPECT_EQ(
        dialogs.messages().at(0).value("details").toString(),
        "WiegandFormat: 27 не допускается; допустимо: 26 (Wiegand 26), 34 (Wiegand 34), 42 (Wiegand 42), "
        "44 (Wiegand 44), 50 (Wiegand 50), 58 (Wiegand 58), 66 (Wiegand 66)");
    EXPECT_EQ(form->unattendedRun().RunExitStatus(), ExitStatus::InputFile);
    // The file's other value is not sent either: nothing is written at all.
    EXPECT_TRUE(reader().writes().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UnattendedRun, MissingConfigurationFileIsReportedAndTheRunStillCloses) {
    const QString conf = programPath("absent_KavroQRVE.conf");
    run({"uploadconfdev=" + conf, "closeafterexecute"});
    EXPECT_EQ(boxes(), (std::vector<Box>{{"Файл \"" + conf + "\" отсутствует!", "Внимание!", 48}}));
    EXPECT_TRUE(reader().writes().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UnattendedRun, WithoutAReaderOnlyTheFirmwareRunKeepsTheWindow) {
    installShippedArchive();
    WriteTestFile(AppPaths::firmwareDir() + "image.bin", firmwareImage());
    unlockService();
    // The link to the virtual reader will not open, so every run meets a connect error.
    reader().linkOpens = false;
    const struct {
        const char* argument;
        bool staysOpen;
    } cases[] = {
        {"uploaddefconfdev", false}, {"uploadconfdev=x_KavroQRVE.conf", false}, {"updatefirmwaredev", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        form->show();
        dialogs.clearRecords();
        run({c.argument, "closeafterexecute"});
        ASSERT_EQ(boxes().size(), 1u); // the connect error, nothing of the run's own
        EXPECT_EQ(boxes()[0].style, 16);
        // Without a reader, only the firmware run leaves the window open.
        EXPECT_EQ(form->isVisible(), c.staysOpen);
        EXPECT_TRUE(form->btnConnect->isEnabled());
        EXPECT_TRUE(reader().writes().empty());
    }
}

TEST_F(UnattendedRun, FirmwareFileOnlyFillsTheFieldWhileTheServicePageIsLocked) {
    const QString image = programPath("Updates/KavroQR-VKE V1.1.BIN");
    WriteTestFile(image, firmwareImage());
    run({"updatefirmwaredev=" + image, "closeafterexecute"});
    // With the service page locked, the path only fills the field: no frames, no dialogs, and the
    // window still closes.
    EXPECT_EQ(form->firmware().view().edUpdateFileName->text(), image);
    EXPECT_TRUE(reader().frames.empty());
    EXPECT_TRUE(dialogs.records().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UnattendedRun, UnlockedServicePageUpdatesTheFirmware) {
    const QString image = programPath("Updates/KavroQR-VKE V1.1.BIN");
    WriteTestFile(image, firmwareImage());
    // The folder's first image by name is taken.
    WriteTestFile(AppPaths::firmwareDir() + "b.bin", firmwareImage("Kavro-QR-VKE-9.9.9"));
    WriteTestFile(AppPaths::firmwareDir() + "a.BIN", firmwareImage());
    const struct {
        QStringList arguments;
        bool connects;
    } cases[] = {
        {{"updatefirmwaredev=" + image, "closeafterexecute"}, false},
        {{"updatefirmwaredev", "closeafterexecute"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Reset before each case, so the firmware name checked below comes from this run.
        reader().reset();
        dialogs.clearRecords();
        form->show();
        unlockService();
        run(c.arguments);
        EXPECT_EQ(reader().firmwareName, NewFirmware);
        EXPECT_EQ(texts(), std::vector<QString>{Updated});
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->Connected());
        EXPECT_TRUE(form->btnConnect->isEnabled());
    }
}

// The status each run leaves for the end of the program, where the process table cannot reach:
// runs that leave the window open, and updates through an unlocked service page.
TEST_F(UnattendedRun, EveryOutcomeLeavesItsExitStatus) {
    // image.txt holds the same bytes as image.bin; only its name differs, and it is refused.
    const QString image = programPath("image.bin");
    WriteTestFile(image, firmwareImage());
    const QString text = programPath("image.txt");
    WriteTestFile(text, firmwareImage());
    WriteTestFile(AppPaths::firmwareDir() + "image.bin", firmwareImage());
    const auto noLink = [this] { reader().linkOpens = false; };
    const auto eraseFails = [this] {
        unlockService();
        // The reader is set to fault at the erase step of the update.
        reader().bootFaults[sim::BootStep::Erase] = 5;
    };
    const struct {
        const char* name;
        QStringList arguments;
        std::function<void()> arrange;
        // nullopt: no status is left at all.
        std::optional<int> status;
        bool staysOpen;
    } cases[] = {
        // No run starts; the script still learns that the one it asked for did not happen.
        {"firmware file missing",
         {"updatefirmwaredev=" + programPath("absent.bin"), "closeafterexecute"},
         {},
         ExitStatus::InputFile,
         true},
        {"no close asked", {"uploaddefconfdev"}, noLink, std::nullopt, true},
        {"folder update without a reader",
         {"updatefirmwaredev", "closeafterexecute"},
         noLink,
         ExitStatus::NoReader,
         true},
        {"update fails",
         {"updatefirmwaredev=" + image, "closeafterexecute"},
         eraseFails,
         ExitStatus::OperationFailed,
         false},
        {"image refused",
         {"updatefirmwaredev=" + text, "closeafterexecute"},
         [this] { unlockService(); },
         ExitStatus::InputFile,
         false},
        {"update succeeds",
         {"updatefirmwaredev=" + image, "closeafterexecute"},
         [this] { unlockService(); },
         ExitStatus::Success,
         false},
        // The day's log file is a folder: the update stops at its first line, and that is no
        // unusable image. Last, since the log stays unwritable.
        {"log cannot be written",
         {"updatefirmwaredev=" + image, "closeafterexecute"},
         [this] {
             unlockService();
             // Removing the file first lets mkpath put a folder at its path, so no log line can be
             // written.
             const QString dailyLog = AppPaths::logDir() + DailyLogFileName(QDate::currentDate());
             QFile::remove(dailyLog);
             ASSERT_TRUE(QDir().mkpath(dailyLog));
         },
         ExitStatus::OperationFailed,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        // Locked again each case, since earlier cases unlock it; each arrange unlocks it where
        // needed.
        SetControlProperty(form->tsService, QStringLiteral("TabVisible"), false);
        form->show();
        if (c.arrange)
            c.arrange();
        run(c.arguments);
        // Compared as optionals, so an absent status must stay absent.
        EXPECT_EQ(form->unattendedRun().RunExitStatus(), c.status);
        EXPECT_EQ(form->isVisible(), c.staysOpen);
    }
}
