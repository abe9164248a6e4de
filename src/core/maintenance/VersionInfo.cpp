/*
 * Builds VersionInfo once per run from BuildConfig constants decoded as UTF-8. It also answers
 * small system questions through QSysInfo and the environment.
 */
#include "maintenance/VersionInfo.h"

#include <BuildConfig.h>

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
VersionInfo fromBuild() {
    if (!BuildConfig::HasVersionBlock)
        return {};
    // A FileDate text that is not ISO 8601 parses as an invalid date, so ProgramFileDate falls
    // back to the file's own time.
    return {QString::fromUtf8(BuildConfig::CompanyName),
            QString::fromUtf8(BuildConfig::FileDescription),
            QString::fromUtf8(BuildConfig::FileVersion),
            QString::fromUtf8(BuildConfig::ProductName),
            QString::fromUtf8(BuildConfig::ProductVersion),
            QString::fromUtf8(BuildConfig::LegalCopyright),
            QDateTime::fromString(QString::fromUtf8(BuildConfig::FileDate), Qt::ISODate)};
}
} // namespace

const VersionInfo& VersionInfo::OfProgram() {
    // A function-local static: built on the first call, with thread-safe initialisation, and
    // shared after that.
    static const VersionInfo info = fromBuild();
    return info;
}

QDateTime ProgramFileDate(const VersionInfo& info, const QString& programFile) {
    if (info.FileDate.isValid())
        return info.FileDate;
    return QFileInfo(programFile).lastModified();
}

QString ComputerName() {
    return QSysInfo::machineHostName();
}

QString OperatingSystemDescription() {
    return QSysInfo::prettyProductName() + ", " + QSysInfo::kernelType() + ' ' + QSysInfo::kernelVersion();
}

QString SystemFolder() {
#ifdef Q_OS_WIN
    // SystemRoot comes first and windir is the fallback; with both unset the result is empty.
    const QString windir = qEnvironmentVariable("SystemRoot", qEnvironmentVariable("windir"));
    return QDir::toNativeSeparators(windir);
#else
    return QDir::rootPath();
#endif
}
