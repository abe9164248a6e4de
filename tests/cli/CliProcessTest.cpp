// The real kavroqr-cli as a script runs it: exit statuses, one JSON object on standard output,
// the refusal while another copy holds the reader, and Ctrl+C during a flash.
#include "base/ExitStatus.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {
const QString SampleImage = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Firmaware/KavroQR-VKE-sample.bin");
} // namespace

// A program folder of its own with the command-line program under a name of its own, so that
// nothing else running on this machine counts as another copy.
class CliProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Tests of this file run side by side: each copy has a name of its own.
        program = folder.filePath(QStringLiteral("kavroqr-cli-%1")
                                      .arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(QFile::copy(KAVROQR_CLI_PATH, program));
        ASSERT_TRUE(QFile::copy(KAVROQR_PROGRAM_DIR "/libQrlib.so", folder.filePath("libQrlib.so")));
        ASSERT_TRUE(QDir().mkpath(folder.filePath("Data/Conf")));
        ASSERT_TRUE(QFile::copy(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat",
                                folder.filePath("Data/Conf/default_KavroQRE.dat")));
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"KAVROQR_LINK_LIBRARY", "KAVROQR_SIM_FAULTS", "KAVROQR_SIM_MODEL"})
            environment.remove(name);
        environment.insert("KAVROQR_SIM_STATE", folder.filePath("reader.json"));
    }

    void start(QProcess& process, const QStringList& arguments, const QString& faults = QString()) {
        QProcessEnvironment env = environment;
        if (!faults.isEmpty())
            env.insert("KAVROQR_SIM_FAULTS", faults);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    struct Ended {
        int status = -1;
        QByteArray out;
        QString err;
    };
    Ended run(const QStringList& arguments, const QString& faults = QString(),
              const QString& standardOutput = QString()) {
        QProcess process;
        if (!standardOutput.isEmpty())
            process.setStandardOutputFile(standardOutput);
        start(process, arguments, faults);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput(),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir folder;
    QString program;
    QProcessEnvironment environment;
};

TEST_F(CliProcess, TheExitStatusAloneTellsHowTheRunEnded) {
    struct Case {
        QStringList arguments;
        const char* faults;
        int status;
        const char* err; // a piece of standard error
    };
    const Case cases[] = {
        {{"info"}, "", ExitStatus::Success, ""},
        {{}, "", ExitStatus::Usage, "не указана команда"},
        {{"default"}, "", ExitStatus::Success, ""},
        {{"info"}, "nolink", ExitStatus::NoReader, "Невозможно подключиться к считывателю!"},
        {{"info", "extra"}, "", ExitStatus::Usage, "extra"},
        {{"set", "Baud=7"}, "", ExitStatus::Usage, "Baud"},
        {{"load", "missing.conf"}, "", ExitStatus::InputFile, "отсутствует"},
        {{"set", "KeyLight=0"}, "131w=-1", ExitStatus::OperationFailed, "код: -1"},
        // The reader's key backlight is on (the default above) and stays on whatever it is sent.
        {{"set", "KeyLight=0"},
         "131w:keep=12",
         ExitStatus::OperationFailed,
         "KeyLight: записано 0, считано 1"},
        {{"set", "KeyLight=0", "--no-verify"}, "131w:keep=12", ExitStatus::Success, ""},
        {{"flash", SampleImage}, "erase=5", ExitStatus::OperationFailed, "Проверьте подключение"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ended ended = run(c.arguments, c.faults);
        EXPECT_EQ(ended.status, c.status) << ended.err.toStdString();
        EXPECT_TRUE(ended.err.contains(QString::fromUtf8(c.err))) << ended.err.toStdString();
    }
}

// No link library beside the program: status 4 and the file looked for; the virtual reader asked
// for by the environment works and is named as what it is.
TEST_F(CliProcess, WithoutALinkLibraryTheRunSaysWhichFileItLookedFor) {
    ASSERT_TRUE(QFile::remove(folder.filePath("libQrlib.so")));
    const Ended missing = run({"info"});
    EXPECT_EQ(missing.status, ExitStatus::NoReader);
    EXPECT_TRUE(missing.err.contains("Не найдена библиотека связи со считывателем:\n" +
                                     QDir::toNativeSeparators(folder.filePath("libQrlib.so"))))
        << missing.err.toStdString();
    EXPECT_EQ(missing.out, "");

    environment.insert("KAVROQR_LINK_LIBRARY", KAVROQR_PROGRAM_DIR "/libQrlib.so");
    const Ended asked = run({"info"});
    EXPECT_EQ(asked.status, ExitStatus::Success) << asked.err.toStdString();
    EXPECT_TRUE(asked.out.startsWith("Связь: виртуальный считыватель\n")) << asked.out.toStdString();
}

TEST_F(CliProcess, JsonIsOneObjectOnStandardOutput) {
    const Ended ended = run({"--json", "info"}, "nolink");
    EXPECT_EQ(ended.status, ExitStatus::NoReader);
    EXPECT_EQ(ended.err, "");
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(ended.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << ended.out.toStdString();
    EXPECT_EQ(object.value("status").toInt(), ExitStatus::NoReader);
    EXPECT_EQ(object.value("result").toString(), "failed");
    EXPECT_TRUE(object.value("error").toString().startsWith("Невозможно подключиться к считывателю!"));
}

// A record is committed before the success is told: a process killed the moment its success
// line appears has left its record, and the history opens whole afterwards. The history is
// listed while another copy holds the reader.
TEST_F(CliProcess, ARecordSurvivesAKillRightAfterTheSuccess) {
    for (const char* baud : {"Baud=9600", "Baud=19200", "Baud=57600"}) {
        QProcess process;
        start(process, {"set", baud});
        QByteArray out;
        while (!out.contains("Параметры успешно записаны в считыватель!")) {
            ASSERT_TRUE(process.waitForReadyRead(20000) || process.bytesAvailable() > 0) << out.toStdString();
            out += process.readAllStandardOutput();
        }
        process.kill();
        process.waitForFinished(20000);
    }
    QProcess holder;
    start(holder, {"flash", SampleImage}, "nounplug");
    while (!holder.readAllStandardOutput().contains("Отключите считыватель"))
        ASSERT_TRUE(holder.waitForReadyRead(20000));

    const Ended listed = run({"history", "--json", "--operation", "set"});
    ::kill(pid_t(holder.processId()), SIGINT);
    holder.waitForFinished(20000);
    ASSERT_EQ(listed.status, ExitStatus::Success) << listed.err.toStdString();
    const QJsonArray records = QJsonDocument::fromJson(listed.out).object().value("records").toArray();
    ASSERT_EQ(records.size(), 3);
    for (const QJsonValue& record : records)
        EXPECT_EQ(record.toObject().value("result").toString(), "ok");
    EXPECT_EQ(records.last().toObject().value("changes").toArray().first().toObject().value("new").toInt(),
              1);
    EXPECT_TRUE(QFile::exists(folder.filePath("Logs/history.sqlite")));
}

// While one copy flashes (its reader never leaves the application, so it waits), a second copy
// refuses to touch the reader; Ctrl+C then ends the waiting one before the erase.
TEST_F(CliProcess, ASecondCopyIsRefusedAndCtrlCBeforeTheEraseLeavesTheReaderAlone) {
    QProcess first;
    start(first, {"flash", SampleImage}, "nounplug");
    while (!first.readAllStandardOutput().contains("Отключите считыватель"))
        ASSERT_TRUE(first.waitForReadyRead(20000));

    const Ended second = run({"info"});
    EXPECT_EQ(second.status, ExitStatus::Busy);
    EXPECT_TRUE(second.err.contains("считыватель занят")) << second.err.toStdString();

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGINT), 0);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), ExitStatus::OperationFailed);
    EXPECT_TRUE(
        QString::fromUtf8(first.readAllStandardError())
            .contains("Обновление прервано до удаления старой прошивки: прошивка считывателя не изменена."));
}

// An update cut short after the erase leaves the reader in its bootloader (the virtual reader
// keeps that in its state file): every command that connects names it, until an update completes.
TEST_F(CliProcess, AReaderLeftInItsBootloaderIsNamedUntilAnUpdateCompletes) {
    ASSERT_EQ(run({"flash", SampleImage}, "write=5").status, ExitStatus::OperationFailed);
    for (const QStringList& command : {QStringList{"info"}, QStringList{"default"}}) {
        const Ended waiting = run(command);
        EXPECT_EQ(waiting.status, ExitStatus::NoReader);
        EXPECT_EQ(waiting.err, "Считыватель ожидает обновления прошивки: предыдущее обновление не было "
                               "завершено.\nЗавершите обновление на странице «Обслуживание» или командой "
                               "kavroqr-cli flash ОБРАЗ.\n");
    }
    ASSERT_EQ(run({"flash", SampleImage}).status, ExitStatus::Success);
    EXPECT_EQ(run({"info"}).status, ExitStatus::Success);
}

// Output that cannot be written is no success, and the system's reason is named: a full disk
// behind standard output, a folder that refuses the file.
TEST_F(CliProcess, AWriteThatFailsNamesTheSystemsReason) {
    const Ended full = run({"read"}, QString(), "/dev/full");
    EXPECT_EQ(full.status, ExitStatus::InputFile);
    EXPECT_EQ(full.err, "Не удалось записать стандартный вывод: No space left on device\n");

    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const QString target = locked + "/x.conf";
    // Root writes into any folder: the copy runs without that privilege.
    const QStringList read{"read", "-o", target};
    QProcess process;
    process.setProcessEnvironment(environment);
    if (::geteuid() == 0)
        process.start("setpriv",
                      QStringList{"--bounding-set=-dac_override,-dac_read_search", "--", program} + read);
    else
        process.start(program, read);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), ExitStatus::InputFile);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              "Не удалось сохранить файл \"" + target + "\": Permission denied\n");
    EXPECT_FALSE(QFile::exists(target));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
