// The exit status of the window's unattended run with "closeafterexecute": 0 only when the
// run's action succeeded, and a status per kind of failure or refusal. The real program, answered
// by the recording script.
#include "base/ExitStatus.h"
#include "support/ProgramCopy.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// The texts of the recorded boxes, in order.
QStringList recordedTexts(const QString& path) {
    QStringList texts;
    // RecordedDialogs reads the record file. The texts stay in file order, so each case compares
    // both the boxes and their order.
    for (const QJsonObject& box : RecordedDialogs(path))
        texts << box.value("text").toString();
    return texts;
}
} // namespace

// Each case clears the default archive, sets up the reader's state and the environment, and runs a
// fresh program. It then compares the exit code with ExitStatus and the recorded box texts with
// the case.
TEST(UnattendedExitStatus, TellsTheKindOfFailureAndKeepsTheBoxes) {
    const ProgramCopy program("KavroQR-exit-status-check");
    const QString conf = program.filePath("line_KavroQRVE.conf");
    QFile confFile(conf);
    ASSERT_TRUE(confFile.open(QIODevice::WriteOnly));
    // These values differ from a fresh reader's configuration, which is why loading this file asks
    // whether to write the reader.
    confFile.write(R"({"Baud":2,"KeyLight":0})");
    confFile.close();
    const QString image = program.filePath("image.bin");
    QFile imageFile(image);
    ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly));
    imageFile.write(QByteArray(100, 'x'));
    imageFile.close();
    const QString archives = program.filePath("Data/Conf/");
    // A folder named like a configuration file, for the "folder as the file" case.
    const QString folder = program.filePath("Configs_KavroQRVE.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString differs =
        "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?";
    const QString readFailure = "Во время чтения параметров конфигурации считывателя произошла "
                                "ошибка!\rПроверьте подключение и повторите попытку.";
    // A reader whose update stopped after the erase, as the virtual reader keeps it.
    const QByteArray inBootloader =
        R"({"format":1,"firmwareName":"Kavro-QR-VKE-1.0.3","bootloader":true,"blocks":{"131":"00"}})";

    const struct {
        const char* name;
        QStringList arguments;
        // When empty, KAVROQR_SIM_FAULTS is left out, so the virtual reader runs without injected
        // faults.
        const char* faults;
        bool archive; // the factory default archive is in Data/Conf
        int status;
        QStringList boxes;
        QByteArray answers = {};      // the recording script's answers, one a line
        QByteArray readerState = {};  // the virtual reader's state file, else a fresh reader
        bool anotherCopyRuns = false; // a copy of the window was started first
    } cases[] = {
        {"default written",
         {"uploaddefconfdev", "closeafterexecute"},
         "",
         true,
         ExitStatus::Success,
         {"Конфигурация по умолчанию успешно записана в считыватель!"}},
        {"file loaded",
         {"uploadconfdev=" + conf, "closeafterexecute"},
         "",
         false,
         ExitStatus::Success,
         {"Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?",
          "Конфигурация успешно считана и записана в считыватель!"}},
        {"no reader",
         {"uploaddefconfdev", "closeafterexecute"},
         "nolink",
         true,
         ExitStatus::NoReader,
         {"Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."}},
        {"maker unreadable",
         {"uploadconfdev=" + conf, "closeafterexecute"},
         "131r=-13",
         false,
         ExitStatus::NoReader,
         {"Невозможно считать производителя считывателя!"}},
        {"file missing",
         {"uploadconfdev=" + program.filePath("missing.conf"), "closeafterexecute"},
         "",
         false,
         ExitStatus::InputFile,
         {"Файл \"" + QDir::toNativeSeparators(program.filePath("missing.conf")) + "\" отсутствует!"}},
        // The window says nothing of a missing archive; the status does.
        {"archive missing", {"uploaddefconfdev", "closeafterexecute"}, "", false, ExitStatus::InputFile, {}},
        {"block write fails",
         {"uploadconfdev=" + conf, "closeafterexecute"},
         "129w=5",
         false,
         ExitStatus::OperationFailed,
         {"Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?",
          "В процессе записи параметров подключения произошла ошибка, код: 5",
          "В процессе импорта конфигурации произошла ошибка"}},
        // The service page is locked: the update does not start, and that is no success.
        {"update not started",
         {"updatefirmwaredev=" + image, "closeafterexecute"},
         "",
         false,
         ExitStatus::OperationFailed,
         {}},
        {"another copy runs",
         {"uploaddefconfdev", "closeafterexecute"},
         "",
         true,
         ExitStatus::Busy,
         {"Утилита настройки уже запущена!"},
         {},
         {},
         true},
        {"reader in its bootloader",
         {"uploaddefconfdev", "closeafterexecute"},
         "",
         true,
         ExitStatus::NoReader,
         {"Считыватель ожидает обновления прошивки: предыдущее обновление не было завершено.\rЗавершите "
          "обновление на странице «Обслуживание» или командой kavroqr-cli flash ОБРАЗ."},
         {},
         inBootloader},
        {"blocks unreadable",
         {"uploaddefconfdev", "closeafterexecute"},
         "130r=5",
         true,
         ExitStatus::OperationFailed,
         {readFailure}},
        {"folder as the file",
         {"uploadconfdev=" + folder, "closeafterexecute"},
         "",
         false,
         ExitStatus::InputFile,
         {"\"" + QDir::toNativeSeparators(folder) + "\" является папкой, а не файлом!"}},
        // The file is on the pages but not in the reader.
        {"write declined",
         {"uploadconfdev=" + conf, "closeafterexecute"},
         "",
         false,
         ExitStatus::OperationFailed,
         {differs, "Конфигурация успешно считана!"},
         "no\n"},
        {"default write fails",
         {"uploaddefconfdev", "closeafterexecute"},
         "131w=5",
         true,
         ExitStatus::OperationFailed,
         {"В процессе записи параметров устройства произошла ошибка, код: 5",
          "В процессе импорта конфигурации произошла ошибка!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive folder is removed on every pass, so only cases with archive set find the
        // default archive. "archive missing" depends on this.
        QDir(archives).removeRecursively();
        if (c.archive) {
            ASSERT_TRUE(QDir().mkpath(archives));
            // The archive is copied from the program's own Data/Conf folder.
            ASSERT_TRUE(QFile::copy(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat",
                                    archives + "default_KavroQRE.dat"));
        }
        // Without this removal, the reader state left by one case, such as a successful write,
        // would carry into the next case.
        QFile::remove(program.filePath("reader.json"));
        if (!c.readerState.isEmpty())
            WriteTestFile(program.filePath("reader.json"), c.readerState);
        // Each case records into a file named after it, so earlier records never mix in.
        const QString records = program.filePath(QStringLiteral("%1.jsonl").arg(c.name));
        QProcessEnvironment env = program.environment();
        env.insert("KAVROQR_DIALOGS", records);
        // Both variables are removed first, so a base environment that already sets them cannot
        // leak into a case.
        env.remove("KAVROQR_ANSWERS");
        env.remove("KAVROQR_SIM_FAULTS");
        // faults is a C string, so a non-empty one is detected by its first character.
        if (*c.faults)
            env.insert("KAVROQR_SIM_FAULTS", c.faults);
        // Without answers, no answer file is named. In "file loaded" the question is then recorded
        // with Yes and the write goes ahead.
        if (!c.answers.isEmpty()) {
            WriteTestFile(program.filePath("answers.txt"), c.answers);
            env.insert("KAVROQR_ANSWERS", program.filePath("answers.txt"));
        }
        // The first copy waits with its window open, no run asked of it, until it is stopped.
        QProcess first;
        if (c.anotherCopyRuns) {
            QProcessEnvironment firstEnv = program.environment();
            firstEnv.insert("KAVROQR_DIALOGS", program.filePath("first.jsonl"));
            first.setProcessEnvironment(firstEnv);
            // The first copy gets only -flau, so it has no run to carry out and just waits.
            first.start(program.path(), {"-flau"});
            ASSERT_TRUE(first.waitForStarted(10000));
        }
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program.path(), QStringList{"-flau"} + c.arguments);
        // A run still waiting after 60 s, for example with its window open, is killed, and the
        // assert below fails.
        const bool ended = run.waitForFinished(60000);
        if (!ended)
            run.kill();
        // The first copy is killed whatever the run's outcome, so it never outlives its case.
        if (c.anotherCopyRuns) {
            first.kill();
            first.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "the window stayed open";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.status);
        EXPECT_EQ(recordedTexts(records), c.boxes);
    }
}
