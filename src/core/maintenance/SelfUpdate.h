#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Keeping the program up to date from a distribution folder. Everything is set in the INI file
// beside the program (the program's file name with ".ini"), section "autoupdate"; without that
// file the mechanism is off.

// How the installer is started: the distribution file with an argument list, or on Windows with
// the parameter text as one string, in the program's folder.
struct InstallerCommand {
    QString program;
    QStringList arguments;     // "kavroqr_dir=<program folder>", "/VERYSILENT"
    QString windowsParameters; // "\"kavroqr_dir=<program folder>\" /VERYSILENT"
    QString workingDirectory;
};
// Starts the installer detached; false when it could not be started.
using InstallerStarter = std::function<bool(const InstallerCommand&)>;
bool StartInstallerDetached(const InstallerCommand& command);

// A file's last-modification time as local time; invalid when there is no such file.
QDateTime GetFileDate(const QString& path);
// The form in which time stamps are compared and stored: "dd.mm.yy hh:nn:ss".
QString FormatFileStamp(const QDateTime& stamp);
// Appends a line to a text file, creating the file and its folder when missing. A folder that
// cannot be created skips the line silently; a file that cannot be written raises EInOutError.
void AppendLogLine(const QString& fileName, const QString& line);

class TSelfUpdate {
public:
    // programFileName: the executable's file name in the program's folder (AppPaths).
    explicit TSelfUpdate(QString programFileName, InstallerStarter starter = StartInstallerDetached);
    // The running program with the real installer start.
    static TSelfUpdate ForRunningProgram();

    QString SettingsFileName() const;
    QString UpdateLogFileName() const;

    // At start-up, before any window: true when the installer was started and the program must
    // end. An installer that cannot be started is logged; the program then starts normally and
    // the next start tries again.
    bool CheckForProgramUpdate();
    // Records the distribution file's present time stamp; true when it was recorded.
    bool SaveDistributionDate();

    // The command-line arguments without the program: the check is skipped when the first one,
    // lower-cased, is "-flau".
    static bool SkipsUpdateCheck(const QStringList& arguments);
    // At the end of the main window's creation: with exactly the argument "-flau" records the
    // stamp and says so in the daily log.
    void RunPostUpdateStep(const QStringList& arguments);

private:
    InstallerCommand installerCommand(const QString& distributionFile) const;

    QString programFileName_;
    InstallerStarter starter_;
};
