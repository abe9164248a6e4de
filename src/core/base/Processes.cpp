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
// process may have ended meanwhile) or is longer than the longest name a kernel gives.
QByteArray processName(const std::string& commFile) {
    const int file = ::open(commFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    char name[128];
    const ssize_t length = ::read(file, name, sizeof name);
    ::close(file);
    return length > 0 && length < ssize_t(sizeof name) ? QByteArray(name, length).trimmed() : QByteArray();
}
#endif

bool namedAny(const QString& name, const QStringList& fileNames) {
    for (const QString& fileName : fileNames)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Running processes whose executable file name equals each of FileNames, in one pass over the
// processes; only those of this user when OwnOnly (off Linux every process counts).
QList<int> countProcesses(const QStringList& fileNames, bool ownOnly) {
    QList<int> counts(fileNames.size(), 0);
#ifdef Q_OS_LINUX
    // The process folders are listed and their names read with the system's own calls: the
    // count runs at every start, and the toolkit's folder listing looks up every entry's type
    // and sorts, at a cost that grows with the machine's process count.
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return counts;
    // The kernel keeps a process's name (its executable's) in "comm", cut to 15 bytes, even in
    // the middle of a character. Only a name of exactly that length may be cut: a shorter one is
    // whole, and so is a longer one (newer kernels give their own threads, the greater part of a
    // machine's processes, their whole names there); a whole name can rule a process out, the
    // others are resolved further.
    constexpr qsizetype CutNameLength = 15;
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string_view pid(entry->d_name);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const std::string folder = "/proc/" + std::string(pid);
        const QByteArray name = processName(folder + "/comm");
        if (!name.isEmpty() && name.size() != CutNameLength &&
            !namedAny(QString::fromLocal8Bit(name), fileNames))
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
        if (exe.isEmpty())
            continue;
        const QString exeName = QFileInfo(exe).fileName();
        for (qsizetype i = 0; i < fileNames.size(); ++i)
            if (exeName.compare(fileNames[i], Qt::CaseInsensitive) == 0)
                ++counts[i];
    }
#elif defined(Q_OS_WIN)
    Q_UNUSED(ownOnly);
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return counts;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    for (BOOL found = Process32FirstW(snapshot, &entry); found; found = Process32NextW(snapshot, &entry)) {
        const QString exeName = QString::fromWCharArray(entry.szExeFile);
        for (qsizetype i = 0; i < fileNames.size(); ++i)
            if (exeName.compare(fileNames[i], Qt::CaseInsensitive) == 0)
                ++counts[i];
    }
    CloseHandle(snapshot);
#else
    Q_UNUSED(ownOnly);
#endif
    return counts;
}
} // namespace

int CountProcesses(const QString& fileName) {
    return countProcesses({fileName}, false).first();
}

QList<int> CountOwnProcesses(const QStringList& fileNames) {
    return countProcesses(fileNames, true);
}
