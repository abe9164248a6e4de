#pragma once

#include <QString>

// The password of both default configuration archives, for every caller.
inline constexpr char DefaultConfArchivePassword[] = "KestrelMoonVane";

// Reads the first entry of the archive as a configuration text. On any error shows the single
// error box naming the archive and the error, and returns false; Text is then empty.
bool ReadDefaultConfArchive(const QString& ArchivePath, const QString& Password, QString& Text);
