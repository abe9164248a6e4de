/*
 * Works out the program's folders. The program folder is either the override or the application's
 * own folder, always ending in the native separator, and the other folders are built from it. Logs
 * and settings move to XDG locations when the program folder cannot be written.
 */
#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& overriddenDir() {
    static QString dir;
    return dir;
}

// $NAME when it holds an absolute path, otherwise the home folder followed by Fallback.
QString xdgDir(const char* name, const QString& fallback) {
    const QString dir = qEnvironmentVariable(name);
    // A relative or unset variable is ignored. For example, with XDG_STATE_HOME unset and home
    // /home/u, the result is /home/u/.local/state.
    return QDir::isAbsolutePath(dir) ? dir : QDir::homePath() + u'/' + fallback;
}

QString withSeparator(QString dir) {
    dir = QDir::toNativeSeparators(dir);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}
} // namespace

namespace AppPaths {
QString programDir() {
    if (!overriddenDir().isEmpty())
        return overriddenDir();
    return withSeparator(QCoreApplication::applicationDirPath());
}

void setProgramDir(const QString& dir) {
    // The override is stored with its separator, so programDir returns it unchanged. An empty text
    // clears the override.
    overriddenDir() = dir.isEmpty() ? QString() : withSeparator(dir);
}

bool programDirWritable() {
    return QFileInfo(programDir()).isWritable();
}

QString logDir() {
    if (programDirWritable())
        return programDir() + "Logs" + QDir::separator();
    return withSeparator(xdgDir("XDG_STATE_HOME", QStringLiteral(".local/state")) + "/KavroQR/Logs");
}

QString settingsDir() {
    if (programDirWritable())
        return programDir();
    return withSeparator(xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config")) + "/KavroQR");
}
QString confDir() {
    return programDir() + "Data" + QDir::separator() + "Conf" + QDir::separator();
}
QString firmwareDir() {
    return programDir() + "Data" + QDir::separator() + "Firmaware" + QDir::separator();
}
} // namespace AppPaths
