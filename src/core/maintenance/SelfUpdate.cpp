/*
 * Decides at start-up whether to run the installer from a distribution folder. It compares the
 * distribution file's modification time, as formatted text, with the stamp recorded in the INI
 * file's "autoupdate" section. CheckForProgramUpdate records the stamp the first time it sees the
 * file. When the stamp differs, it starts the installer through the injected starter and logs to
 * logs.txt. A start whose first argument is "-flau" skips the check, and RunPostUpdateStep then
 * stores the present stamp through SaveDistributionDate. Every call reads the INI file afresh.
 */
#include "maintenance/SelfUpdate.h"

#include "base/AppPaths.h"
#include "base/Files.h"
#include "log/DailyLog.h"
#include "maintenance/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {
const QString Section = QStringLiteral("autoupdate");
// The default for a missing setting, so a setting whose value is literally "ERROR" reads as
// missing too.
const QString Missing = QStringLiteral("ERROR");
const QString StampKey = QStringLiteral("DistributionFileDateChange");

// Folder and file name from the settings; the folder gets exactly one trailing separator.
QString distributionFile(const IniFile& ini) {
    // A missing folder or file name becomes "ERROR" inside the path, so isFile fails and the
    // update is off. Example: "D:\dist\" and "setup.exe" give "D:\dist\setup.exe".
    QString dir = ini.ReadString(Section, QStringLiteral("DistributionDir"), Missing);
    if (dir.endsWith('/') || dir.endsWith(QDir::separator()))
        dir.chop(1);
    return dir + QDir::separator() + ini.ReadString(Section, QStringLiteral("DistributionFileName"), Missing);
}

// A folder is no distribution file.
bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

QString timeOfDay() {
    // Only for lines of logs.txt, e.g. "14:05:09 > ...".
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

bool StartInstallerDetached(const InstallerCommand& command) {
    QProcess process;
    process.setProgram(command.program);
    process.setWorkingDirectory(command.workingDirectory);
#ifdef Q_OS_WIN
    // The installer reads its parameters as the text it was given, quotes included.
    process.setNativeArguments(command.windowsParameters);
    // STARTF_USESHOWWINDOW makes CreateProcess honour wShowWindow, so the installer starts with
    // its window hidden.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_HIDE;
    });
#else
    process.setArguments(command.arguments);
#endif
    // Detached, the installer goes on running after this QProcess object and the program end.
    return process.startDetached();
}

QDateTime GetFileDate(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

// Seconds resolution: two modification times less than a second apart give equal stamps and count
// as unchanged.
QString FormatFileStamp(const QDateTime& stamp) {
    return stamp.toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
}

void AppendLogLine(const QString& fileName, const QString& line) {
    AppendTextLine(fileName, line);
}

TSelfUpdate::TSelfUpdate(QString programFileName, InstallerStarter starter)
    : programFileName_(std::move(programFileName)), starter_(std::move(starter)) {}

TSelfUpdate TSelfUpdate::ForRunningProgram() {
    // Only the file name is kept; SettingsFileName takes the folder from AppPaths.
    return TSelfUpdate(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString TSelfUpdate::SettingsFileName() const {
    // completeBaseName drops only the last suffix: "reader.exe" gives "reader.ini".
    return AppPaths::settingsDir() + QFileInfo(programFileName_).completeBaseName() + ".ini";
}

QString TSelfUpdate::UpdateLogFileName() const {
    return AppPaths::logDir() + "logs.txt";
}

InstallerCommand TSelfUpdate::installerCommand(const QString& distributionFile) const {
    const QString programDir = AppPaths::programDir();
    // In the Windows text this argument is wrapped in double quotes, so a folder with blanks stays
    // one parameter.
    const QString dirArgument = "kavroqr_dir=" + programDir;
    return {distributionFile,
            {dirArgument, QStringLiteral("/VERYSILENT")},
            '"' + dirArgument + "\" /VERYSILENT",
            programDir};
}

bool TSelfUpdate::CheckForProgramUpdate() {
    IniFile ini(SettingsFileName());
    if (!ini.exists())
        return false;
    // Only the exact text "1" enables the check.
    if (ini.ReadString(Section, QStringLiteral("enabled"), Missing) != "1")
        return false;
    const QString distribution = distributionFile(ini);
    if (!isFile(distribution))
        return false;

    const QString stamp = FormatFileStamp(GetFileDate(distribution));
    QString recorded = ini.ReadString(Section, StampKey, Missing);
    // With no stamp recorded yet, the present one is recorded and nothing is installed; only a
    // later change of the file starts the installer. The save's result is ignored, so a failed
    // save just repeats this at the next start.
    if (recorded == Missing) {
        recorded = stamp;
        ini.WriteString(Section, StampKey, stamp);
    }
    // The texts are compared, not the times, so an older distribution file also starts the
    // installer.
    if (stamp == recorded)
        return false;

    AppendLogLine(UpdateLogFileName(), timeOfDay() + " > Запуск обновления программы");
    // The stamp is left as it was, so the next start tries again.
    if (!starter_(installerCommand(distribution))) {
        AppendLogLine(UpdateLogFileName(),
                      timeOfDay() + " > Не удалось запустить программу установки \"" + distribution + '"');
        return false;
    }
    // The stamp is not recorded here; SaveDistributionDate records it later.
    return true;
}

// Unlike the check, this does not look at "enabled".
bool TSelfUpdate::SaveDistributionDate() {
    IniFile ini(SettingsFileName());
    if (!ini.exists())
        return false;
    const QString distribution = distributionFile(ini);
    if (!isFile(distribution))
        return false;
    return ini.WriteString(Section, StampKey, FormatFileStamp(GetFileDate(distribution)));
}

bool TSelfUpdate::SkipsUpdateCheck(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first().toLower() == "-flau";
}

void TSelfUpdate::RunPostUpdateStep(const QStringList& arguments) {
    // SkipsUpdateCheck accepts any number of arguments; here exactly one is required.
    if (arguments.size() != 1 || arguments.first().toLower() != "-flau")
        return;
    // With no INI file nothing is logged, since the mechanism is off. ELogFileError from
    // WriteLogFileLine is not caught here.
    if (SaveDistributionDate())
        WriteLogFileLine(QStringLiteral("Данные обновления программы успешно сохранены"));
    else if (QFileInfo::exists(SettingsFileName()))
        WriteLogFileLine(QStringLiteral("Ошибка сохранения данных обновления программы"));
}
