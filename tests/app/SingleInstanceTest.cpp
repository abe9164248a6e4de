/*
 * Starts the real program twice from a copy, each with its own record file. The second copy must
 * record a single style-0 box saying the utility is already running, and it must end on its own.
 * The first copy keeps running until the test kills it.
 */
#include "support/ProgramCopy.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

// Two copies of the real program: the second shows the plain box and ends without a window.
TEST(SingleInstance, SecondCopyShowsThePlainBoxAndEnds) {
    const ProgramCopy program("KavroQR-single-instance-check");
    QProcessEnvironment env = program.environment();
    env.insert("KAVROQR_DIALOGS", program.filePath("first.jsonl"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program.path(), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Gives the first copy time to start up before the second is launched.
    QThread::msleep(300);

    env.insert("KAVROQR_DIALOGS", program.filePath("second.jsonl"));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program.path(), {});
    const bool ended = second.waitForFinished(30000);
    // The first copy is killed only after the second has ended or timed out. The kill is why its
    // exit status is expected to be CrashExit.
    first.kill();
    first.waitForFinished(10000);
    ASSERT_TRUE(ended);

    QFile record(program.filePath("second.jsonl"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject box = QJsonDocument::fromJson(record.readAll().trimmed()).object();
    EXPECT_EQ(box.value("text").toString(), "Утилита настройки уже запущена!");
    EXPECT_EQ(box.value("style").toInt(), 0);
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit) << "the first copy ran on until it was stopped";
}
