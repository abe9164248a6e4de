#pragma once

#include <QString>

// The system's short (8.3) form of an existing path, in native separators; the full path
// where the system keeps no short names.
QString ShortPathName(const QString& path);
