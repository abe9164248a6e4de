#pragma once

#include <QDateTime>
#include <QString>

// What the program file's version block says about the program. Without a version block every
// text is empty and there is no file date.
struct VersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString ProductName;
    QString ProductVersion;
    QString LegalCopyright;
    QDateTime FileDate; // the block's own file date; invalid when not set

    // The running program's version block (fixed when the program is built).
    static const VersionInfo& OfProgram();
};

// The block's file date when set, otherwise the file's last-modification time.
QDateTime ProgramFileDate(const VersionInfo& info, const QString& programFile);
// The computer's network name.
QString ComputerName();
// The operating system's name and version, with its kernel.
QString OperatingSystemDescription();
// The folder the operating system lives in: the Windows folder, the root folder elsewhere.
QString SystemFolder();
