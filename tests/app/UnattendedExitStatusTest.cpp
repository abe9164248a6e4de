// The exit status of the window's unattended run with "closeafterexecute": 0 only when the
// run's action succeeded, and a status per kind of failure. The real program, answered by the
// recording script.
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
    for (const QJsonObject& box : RecordedDialogs(path))
        texts << box.value("text").toString();
    return texts;
}
} // namespace

TEST(UnattendedExitStatus, TellsTheKindOfFailureAndKeepsTheBoxes) {
    const ProgramCopy program("KavroQR-exit-status-check");
    const QString conf = program.filePath("line_KavroQRVE.conf");
    QFile confFile(conf);
    ASSERT_TRUE(confFile.open(QIODevice::WriteOnly));
    confFile.write(R"({"Baud":2,"KeyLight":0})");
    confFile.close();
    const QString image = program.filePath("image.bin");
    QFile imageFile(image);
    ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly));
    imageFile.write(QByteArray(100, 'x'));
    imageFile.close();
    const QString archives = program.filePath("Data/Conf/");

    const struct {
        const char* name;
        QStringList arguments;
        const char* faults;
        bool archive; // the factory default archive is in Data/Conf
        int status;
        QStringList boxes;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(archives).removeRecursively();
        if (c.archive) {
            ASSERT_TRUE(QDir().mkpath(archives));
            ASSERT_TRUE(QFile::copy(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat",
                                    archives + "default_KavroQRE.dat"));
        }
        QFile::remove(program.filePath("reader.json"));
        const QString records = program.filePath(QStringLiteral("%1.jsonl").arg(c.name));
        QProcessEnvironment env = program.environment();
        env.insert("KAVROQR_DIALOGS", records);
        env.remove("KAVROQR_ANSWERS");
        env.remove("KAVROQR_SIM_FAULTS");
        if (*c.faults)
            env.insert("KAVROQR_SIM_FAULTS", c.faults);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program.path(), QStringList{"-flau"} + c.arguments);
        const bool ended = run.waitForFinished(60000);
        if (!ended)
            run.kill();
        ASSERT_TRUE(ended) << "the window stayed open";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.status);
        EXPECT_EQ(recordedTexts(records), c.boxes);
    }
}
