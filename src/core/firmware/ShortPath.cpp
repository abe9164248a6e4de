/*
 * Returns a path in native separators, replaced on Windows by the system's short form whenever
 * that form can be had.
 */
#include "firmware/ShortPath.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

QString ShortPathName(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
    const std::wstring full = native.toStdWString();
    const DWORD needed = GetShortPathNameW(full.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring shortPath(needed, L'\0');
        const DWORD written = GetShortPathNameW(full.c_str(), shortPath.data(), needed);
        // The sizing call counts the terminating null, so a successful call writes fewer
        // characters than that, and zero means failure.
        if (written > 0 && written < needed) {
            shortPath.resize(written);
            return QString::fromStdWString(shortPath);
        }
    }
#endif
    return native;
}
