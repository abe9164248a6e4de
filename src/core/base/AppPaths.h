#pragma once

#include <QString>

// Folders relative to the program's folder. Every returned folder ends with a separator.
//
// Logs and the INI file live in the program's folder (the portable layout) as long as the user
// may write there. An installed program folder (for example /opt/KavroQR) usually is not
// writable: then the logs go to the user's state folder ($XDG_STATE_HOME/KavroQR/Logs, by default
// ~/.local/state/KavroQR/Logs) and the INI file to the user's configuration folder
// ($XDG_CONFIG_HOME/KavroQR, by default ~/.config/KavroQR).
namespace AppPaths {
QString programDir();
// Tests and the harness point the program somewhere else; an empty text restores the default.
void setProgramDir(const QString& dir);
// Whether the user may write into the program's folder.
bool programDirWritable();
QString logDir();
// Where the INI file lives.
QString settingsDir();
QString confDir();
QString firmwareDir();
} // namespace AppPaths
