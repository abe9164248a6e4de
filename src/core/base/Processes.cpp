#include "base/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
// The process snapshot header needs the Windows types first.
#include <windows.h>

#include <tlhelp32.h>
#endif
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {
// Running processes whose executable file name equals FileName; only those of this user when
// OwnOnly (off Linux every process counts).
int countProcesses(const QString& fileName, bool ownOnly) {
#ifdef Q_OS_LINUX
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The kernel keeps a process's name (its executable's, cut to 15 characters) in "comm";
    // only a process whose name matches is resolved further, so the count stays cheap on a
    // machine with many processes.
    const QString shortName = fileName.left(15);
    for (const QString& pid : entries) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(pid + "/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
            if (!name.isEmpty() && name.compare(shortName, Qt::CaseInsensitive) != 0)
                continue;
        }
        if (ownOnly && QFileInfo(proc.filePath(pid)).ownerId() != ::getuid())
            continue;
        QString exe = QFileInfo(proc.filePath(pid + "/exe")).symLinkTarget();
        if (exe.isEmpty()) {
            QFile cmdline(proc.filePath(pid + "/cmdline"));
            if (cmdline.open(QIODevice::ReadOnly))
                exe = QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0));
        }
        if (!exe.isEmpty() && QFileInfo(exe).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
#elif defined(Q_OS_WIN)
    Q_UNUSED(ownOnly);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL found = Process32FirstW(snapshot, &entry); found; found = Process32NextW(snapshot, &entry))
        if (QString::fromWCharArray(entry.szExeFile).compare(fileName, Qt::CaseInsensitive) == 0)
            ++count;
    CloseHandle(snapshot);
    return count;
#else
    Q_UNUSED(fileName);
    Q_UNUSED(ownOnly);
    return 0;
#endif
}
} // namespace

int CountProcesses(const QString& fileName) {
    return countProcesses(fileName, false);
}

int CountOwnProcesses(const QString& fileName) {
    return countProcesses(fileName, true);
}
