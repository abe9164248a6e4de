/*
 * Tests TSelfUpdate. On start it reads the autoupdate section of the program's settings file and
 * compares the distribution file's modification time with the stamp stored there. When the two
 * differ, it launches the installer through an injected starter. The fixture keeps a temporary
 * distribution folder holding an installer file and builds TSelfUpdate with a lambda that records
 * each InstallerCommand and returns startSucceeds. It reads the settings file, the update log and
 * the daily log back for checking. The stamp is written by the first check when none is stored,
 * and after an update only by RunPostUpdateStep when the arguments are exactly "-flau".
 */
#include "maintenance/SelfUpdate.h"

#include "base/AnsiCodePage.h"
#include "log/DailyLog.h"
#include "support/TestEnvironment.h"

#include "QtPrint.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Two modification times for the distribution file. SetUp publishes FirstBuild, and tests publish
// SecondBuild to mimic a new release.
const QDateTime FirstBuild(QDate(2026, 3, 1), QTime(10, 20, 30));
const QDateTime SecondBuild(QDate(2026, 3, 14), QTime(8, 5, 9));

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SelfUpdateTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        ASSERT_TRUE(distributionDir.isValid());
        publish(FirstBuild);
    }

    // Each call builds a fresh TSelfUpdate whose starter appends to started and returns
    // startSucceeds. This lets tests see every launch attempt and make one fail.
    TSelfUpdate selfUpdate() {
        return TSelfUpdate("KavroQR", [this](const InstallerCommand& command) {
            started.push_back(command);
            return startSucceeds;
        });
    }

    QString installer() const { return distributionDir.filePath("KavroQR-setup.exe"); }
    QString settingsFile() const { return programPath("KavroQR.ini"); }

    // A new distribution file appears with the given modification time.
    void publish(const QDateTime& modified) {
        QFile file(installer());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("installer");
        ASSERT_TRUE(file.flush());
        // Flushing first means no buffered bytes are written at close, which would move the
        // modification time past the one set here.
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // The usual settings with the given "enabled" line and stamp line (each with its line end).
    void writeSettings(const QByteArray& enabledLine, const QByteArray& stampLine) {
        // enabledLine comes right after the section header, so passing an empty line leaves the
        // key out entirely.
        WriteTestFile(settingsFile(), "[autoupdate]\r\n" + enabledLine +
                                          "DistributionDir=" + distributionDir.path().toUtf8() +
                                          "\r\nDistributionFileName=KavroQR-setup.exe\r\n" + stampLine);
    }

    QString recordedStamp() const {
        // Multiline matching finds the key at the start of any line, and the first match wins. In
        // a file that also has the key in a later section, the autoupdate one is read. CRs are
        // removed first so the capture does not end with one.
        const QRegularExpression key("^DistributionFileDateChange=(.*)$",
                                     QRegularExpression::MultilineOption);
        const auto match = key.match(QString::fromLatin1(readFile(settingsFile())).remove('\r'));
        return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
    }

    // The update log is decoded from the ANSI code page, and the daily log by its own log decoder.
    QString updateLog() const { return AnsiCodePage::decode(readFile(programPath("Logs/logs.txt"))); }
    QString dailyLog() const {
        return DecodeLogText(readFile(programPath("Logs/" + DailyLogFileName(QDate::currentDate()))));
    }

    QTemporaryDir distributionDir;
    std::vector<InstallerCommand> started;
    bool startSucceeds = true;
};
} // namespace

TEST_F(SelfUpdateTest, WithoutSettingsFileNothingHappens) {
    EXPECT_FALSE(selfUpdate().CheckForProgramUpdate());
    EXPECT_TRUE(started.empty());
    // Without settings nothing is created: no settings file and no log folder.
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_FALSE(QDir(programPath("Logs")).exists());
}

TEST_F(SelfUpdateTest, OnlyEnabledExactlyOneChecks) {
    // Only a value of exactly "1" turns checking on. A blank on either side, "true", "0" or a
    // missing key all leave it off and the file byte-for-byte the same.
    for (const QByteArray enabled :
         {"enabled=1 \r\n", "enabled= 1\r\n", "enabled=true\r\n", "enabled=0\r\n", ""}) {
        writeSettings(enabled, "DistributionFileDateChange=01.01.20 00:00:00\r\n");
        const QByteArray before = readFile(settingsFile());
        EXPECT_FALSE(selfUpdate().CheckForProgramUpdate()) << enabled.constData();
        EXPECT_EQ(readFile(settingsFile()), before) << enabled.constData();
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(SelfUpdateTest, FirstCheckRecordsStampAndInstallerRunsOnlyAfterANewFile) {
    const QByteArray head = "; written by the administrator\r\n[network]\r\nshare = \\\\srv\\dist \r\n\r\n";
    const QByteArray section =
        "[autoupdate]\r\nenabled=1\r\nDistributionDir=" + distributionDir.path().toUtf8() +
        "\r\nDistributionFileName=KavroQR-setup.exe\r\n";
    const QByteArray tail = "\r\n[other]\r\nDistributionFileDateChange=keep\r\n";
    WriteTestFile(settingsFile(), head + section + tail);

    // The first check finds no stamp, records the file's time in day.month.two-digit-year
    // hours:minutes:seconds form and returns false. The line goes after the section's last key,
    // before the blank line, and the [other] section's key of the same name stays as it is.
    EXPECT_FALSE(selfUpdate().CheckForProgramUpdate());
    EXPECT_EQ(readFile(settingsFile()),
              head + section + "DistributionFileDateChange=01.03.26 10:20:30\r\n" + tail);
    EXPECT_FALSE(selfUpdate().CheckForProgramUpdate()); // unchanged file: still nothing to do
    EXPECT_TRUE(started.empty());
    // No installer was started, so nothing is logged.
    EXPECT_TRUE(updateLog().isEmpty());

    publish(SecondBuild);
    // A changed modification time makes the check start the installer and return true.
    EXPECT_TRUE(selfUpdate().CheckForProgramUpdate());
    ASSERT_EQ(started.size(), 1u);
    // The program folder in native separators with a trailing separator. It is passed in the
    // kavroqr_dir argument and used as the working directory.
    const QString folder = QDir::toNativeSeparators(programDir.path()) + QDir::separator();
    EXPECT_EQ(started[0].program, QDir::toNativeSeparators(installer()));
    EXPECT_EQ(started[0].arguments, QStringList({"kavroqr_dir=" + folder, "/VERYSILENT"}));
    // The same arguments as one command line, where only the argument holding the folder path is
    // quoted.
    EXPECT_EQ(started[0].windowsParameters, "\"kavroqr_dir=" + folder + "\" /VERYSILENT");
    EXPECT_EQ(started[0].workingDirectory, folder);
    // The log holds exactly one line: the time of day, " > ", the message and CR LF.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d > Запуск обновления программы\r\n$")
                    .match(updateLog())
                    .hasMatch())
        << updateLog().toStdString();
    // The installer records the new stamp by starting the program with "-flau"; until then the
    // stored one stays.
    EXPECT_EQ(recordedStamp(), "01.03.26 10:20:30");
}

TEST_F(SelfUpdateTest, FolderWithOrWithoutTrailingSeparatorNamesTheSameFile) {
    // Three spellings of the same folder: bare, with a trailing slash, and native with a trailing
    // separator.
    for (const QString& dir : {distributionDir.path(), distributionDir.path() + "/",
                               QDir::toNativeSeparators(distributionDir.path()) + QDir::separator()}) {
        WriteTestFile(settingsFile(), "[autoupdate]\nenabled=1\nDistributionDir=" + dir.toUtf8() +
                                          "\nDistributionFileName=KavroQR-setup.exe\n"
                                          "DistributionFileDateChange=01.01.20 00:00:00\n");
        // started is cleared so each pass counts only its own launch.
        started.clear();
        EXPECT_TRUE(selfUpdate().CheckForProgramUpdate()) << dir.toStdString();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].program, QDir::toNativeSeparators(installer()));
    }
}

TEST_F(SelfUpdateTest, NoDistributionFileNoUpdate) {
    const QByteArray dir = "DistributionDir=" + distributionDir.path().toUtf8() + "\n";
    // A missing folder, a missing name, an empty name or a name not found in the folder all mean
    // no update. The file stays unchanged and no stamp is written.
    for (const QByteArray& settings :
         {QByteArray("[autoupdate]\nenabled=1\nDistributionFileName=KavroQR-setup.exe\n"),
          "[autoupdate]\nenabled=1\n" + dir, "[autoupdate]\nenabled=1\n" + dir + "DistributionFileName=\n",
          "[autoupdate]\nenabled=1\n" + dir + "DistributionFileName=other.exe\n"}) {
        WriteTestFile(settingsFile(), settings);
        EXPECT_FALSE(selfUpdate().CheckForProgramUpdate()) << settings.constData();
        EXPECT_EQ(readFile(settingsFile()), settings);
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(SelfUpdateTest, InstallerThatCannotStartLetsTheProgramStartAndTriesAgainNextTime) {
    // A failed start returns false so the program carries on. The old stamp stays, so the next
    // check tries again, and both the attempt and the failure are logged.
    startSucceeds = false;
    writeSettings("enabled=1\r\n", "DistributionFileDateChange=01.01.20 00:00:00\r\n");
    EXPECT_FALSE(selfUpdate().CheckForProgramUpdate());
    EXPECT_EQ(recordedStamp(), "01.01.20 00:00:00");
    const QStringList lines = updateLog().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" > Запуск обновления программы"));
    EXPECT_TRUE(lines[1].contains("Не удалось запустить программу установки")) << lines[1].toStdString();

    EXPECT_FALSE(selfUpdate().CheckForProgramUpdate());
    // The second check tried the installer again, so two launch attempts are now recorded.
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(SelfUpdateTest, FlauSkipsTheCheckWhenFirst) {
    const struct {
        QStringList arguments;
        bool skips;
    } cases[] = {
        {{"-flau"}, true},
        {{"-FLAU", "uploaddefconfdev"}, true},
        {{"uploaddefconfdev", "-flau"}, false},
        {{}, false},
        {{"-flau "}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSelfUpdate::SkipsUpdateCheck(c.arguments), c.skips) << c.arguments.join(' ').toStdString();
}

TEST_F(SelfUpdateTest, PostUpdateStepRecordsStampWithExactlyFlau) {
    const QString saved = QStringLiteral(" > Данные обновления программы успешно сохранены\r\n");
    const QString failed = QStringLiteral(" > Ошибка сохранения данных обновления программы\r\n");
    // RunPostUpdateStep writes the file's time as the stamp even when updating is off. It does so
    // only when the arguments are one "-flau" in any case. A second argument, or no argument,
    // changes nothing and writes no log.
    const struct {
        const char* name;
        QStringList arguments;
        bool settings;
        bool distribution;
        QString stamp;
        QString logEnd; // empty: no daily log line
    } cases[] = {
        {"records even when disabled", {"-flau"}, true, true, "01.03.26 10:20:30", saved},
        {"upper case", {"-FLAU"}, true, true, "01.03.26 10:20:30", saved},
        {"no distribution file", {"-flau"}, true, false, "01.01.20 00:00:00", failed},
        {"no settings file", {"-flau"}, false, true, "<none>", ""},
        {"a second argument", {"-flau", "closeafterexecute"}, true, true, "01.01.20 00:00:00", ""},
        {"no argument", {}, true, true, "01.01.20 00:00:00", ""},
    };
    for (const auto& c : cases) {
        // Each case starts with no settings file and no logs.
        QFile::remove(settingsFile());
        QDir(programPath("Logs")).removeRecursively();
        if (c.settings)
            writeSettings("enabled=0\r\n", "DistributionFileDateChange=01.01.20 00:00:00\r\n");
        if (!c.distribution)
            QFile::remove(installer());
        selfUpdate().RunPostUpdateStep(c.arguments);
        EXPECT_EQ(recordedStamp(), c.stamp) << c.name;
        if (c.logEnd.isEmpty())
            EXPECT_FALSE(QDir(programPath("Logs")).exists()) << c.name;
        else
            EXPECT_TRUE(dailyLog().endsWith(c.logEnd)) << c.name << ": " << dailyLog().toStdString();
        // Republishes the installer so later cases find it again.
        if (!c.distribution)
            publish(FirstBuild);
    }
    // The post-update step never starts the installer.
    EXPECT_TRUE(started.empty());
}
