#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// Two copies of the real program: the second shows the plain box and ends without a window.
TEST(SingleInstance, SecondCopyShowsThePlainBoxAndEnds) {
    const QString program = qEnvironmentVariable("KAVROQR_TEST_PROGRAM");
    ASSERT_FALSE(program.isEmpty());
    QTemporaryDir work;
    // A copy under a name of its own, so that other copies of the program on this machine do
    // not count; it also shows the program folder runs from anywhere.
    const QString copy = work.filePath("KavroQR-single-instance-check");
    ASSERT_TRUE(QFile::copy(program, copy));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KAVROQR_TEST_QRLIB"), work.filePath("libQrlib.so")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KAVROQR_DIALOGS", work.filePath("first.jsonl"));
    env.insert("KAVROQR_SIM_STATE", work.filePath("reader.json"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(copy, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QThread::msleep(300);

    env.insert("KAVROQR_DIALOGS", work.filePath("second.jsonl"));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(copy, {});
    const bool ended = second.waitForFinished(30000);
    first.kill();
    first.waitForFinished(10000);
    ASSERT_TRUE(ended);

    QFile record(work.filePath("second.jsonl"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject box = QJsonDocument::fromJson(record.readAll().trimmed()).object();
    EXPECT_EQ(box.value("text").toString(), "Утилита настройки уже запущена!");
    EXPECT_EQ(box.value("style").toInt(), 0);
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit) << "the first copy ran on until it was stopped";
}
