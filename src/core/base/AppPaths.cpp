#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overriddenDir() {
    static QString dir;
    return dir;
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
    overriddenDir() = dir.isEmpty() ? QString() : withSeparator(dir);
}

QString logDir() {
    return programDir() + "Logs" + QDir::separator();
}
QString confDir() {
    return programDir() + "Data" + QDir::separator() + "Conf" + QDir::separator();
}
QString firmwareDir() {
    return programDir() + "Data" + QDir::separator() + "Firmaware" + QDir::separator();
}
} // namespace AppPaths
