#pragma once

#include <QByteArray>
#include <QString>

// Appends one line and a line break in the ANSI code page, creating the folder when missing.
// False when the folder cannot be created; EInOutError when the file cannot be written.
bool AppendTextLine(const QString& fileName, const QString& line);
// Replaces the file as a whole or not at all: a failed write leaves the old file as it was.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);
// Size of the named file in bytes, 0 when it does not exist; EInOutError when it cannot be opened.
qint64 FileSizeOf(const QString& fileName);
