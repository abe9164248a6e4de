// The real program in an unattended run, answered by the recording script from its environment.
#include "maintenance/QtPrint.h"
#include "support/ProgramCopy.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
const QString Question = "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?";

// Each recorded box as "text = result".
QStringList recordedBoxes(const QString& path) {
    QStringList boxes;
    for (const QJsonObject& box : RecordedDialogs(path))
        boxes << box.value("text").toString() + " = " + QString::number(box.value("result").toInt());
    return boxes;
}
} // namespace

TEST(ScriptedRun, LoadsAConfigurationFileWhateverTheScriptFilesAllow) {
    const ProgramCopy program("KavroQR-scripted-run-check");
    const QString conf = program.filePath("Gate A_KavroQRVE.conf");
    QFile confFile(conf);
    ASSERT_TRUE(confFile.open(QIODevice::WriteOnly));
    confFile.write(R"({"QRRepeatSwipeTime":7,"KeyLight":1})");
    confFile.close();

    const struct {
        const char* name;
        QString records;
        QString answers; // empty: none named
        QStringList recorded;
        int status;
    } cases[] = {
        // Nothing can be recorded, yet no box stops the run: the question is answered Yes.
        {"record file in a missing folder", program.filePath("missing/dialogs.jsonl"), "", {}, 0},
        // The script's answers are lost: the reader is not written on a guess, and the status
        // says that it was not.
        {"answer file missing",
         program.filePath("declined.jsonl"),
         program.filePath("missing-answers.txt"),
         {Question + " = 7", "Конфигурация успешно считана! = 1"},
         5},
        {"no answer file",
         program.filePath("confirmed.jsonl"),
         "",
         {Question + " = 6", "Конфигурация успешно считана и записана в считыватель! = 1"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = program.environment();
        env.insert("KAVROQR_DIALOGS", c.records);
        env.remove("KAVROQR_ANSWERS");
        if (!c.answers.isEmpty())
            env.insert("KAVROQR_ANSWERS", c.answers);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program.path(), {"-flau", "uploadconfdev=" + conf, "closeafterexecute"});

        const bool ended = run.waitForFinished(60000);
        if (!ended)
            run.kill();
        ASSERT_TRUE(ended) << "the run stopped at a dialog";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.status);
        EXPECT_EQ(recordedBoxes(c.records), c.recorded);
        QFile::remove(program.filePath("reader.json"));
    }
}
