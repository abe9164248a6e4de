#pragma once

#include "base/Outcome.h"

#include <QString>

// The password of both default configuration archives, for every caller.
inline constexpr char DefaultConfArchivePassword[] = "KestrelMoonVane";

// Reads the first entry of the archive as a configuration text. On any error Text is empty and
// the outcome's one error box names the archive and the error.
Outcome ReadDefaultConfArchive(const QString& ArchivePath, const QString& Password, QString& Text);
