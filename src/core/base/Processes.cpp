#include "base/Processes.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
// The process snapshot header needs the Windows types first.
#include <windows.h>

#include <tlhelp32.h>
#endif
#ifdef Q_OS_LINUX
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#endif

namespace {
#ifdef Q_OS_LINUX
// The process name in a "comm" file, without its line end; empty when it cannot be read (the
// process may have ended meanwhile).
QByteArray processName(const std::string& commFile) {
    const int file = ::open(commFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    char name[64];
    const ssize_t length = ::read(file, name, sizeof name);
    ::close(file);
    return length > 0 ? QByteArray(name, length).trimmed() : QByteArray();
}
#endif

// Running processes whose executable file name equals FileName; only those of this user when
// OwnOnly (off Linux every process counts).
int countProcesses(const QString& fileName, bool ownOnly) {
#ifdef Q_OS_LINUX
    int count = 0;
    // The process folders are listed and their names read with the system's own calls: the
    // count runs at every start, and the toolkit's folder listing looks up every entry's type
    // and sorts, at a cost that grows with the machine's process count.
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return 0;
    // The kernel keeps a process's name (its executable's) in "comm", cut to 15 bytes, even in
    // the middle of a character. Only a shorter name is whole and can rule a process out; the
    // others are resolved further.
    constexpr qsizetype CutNameLength = 15;
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string_view pid(entry->d_name);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const std::string folder = "/proc/" + std::string(pid);
        const QByteArray name = processName(folder + "/comm");
        if (!name.isEmpty() && name.size() < CutNameLength &&
            QString::fromLocal8Bit(name).compare(fileName, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = QString::fromLocal8Bit(folder.c_str());
        if (ownOnly && QFileInfo(path).ownerId() != ::getuid())
            continue;
        QString exe = QFileInfo(path + "/exe").symLinkTarget();
        if (exe.isEmpty()) {
            QFile cmdline(path + "/cmdline");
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
