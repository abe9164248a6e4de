#pragma once

#include <QString>

// Folders relative to the program's folder. Every returned folder ends with a separator.
namespace AppPaths {
QString programDir();
// Tests and the harness point the program somewhere else; an empty text restores the default.
void setProgramDir(const QString& dir);
QString logDir();
QString confDir();
QString firmwareDir();
} // namespace AppPaths
