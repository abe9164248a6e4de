#pragma once

#include <QByteArray>
#include <QString>

// Appends one encoded line and a line break, creating the folder when missing. False when the
// folder cannot be created; EInOutError when the file cannot be written.
bool AppendLine(const QString& fileName, const QByteArray& line);
// The same for a text in the ANSI code page.
bool AppendTextLine(const QString& fileName, const QString& line);
// While one exists, AppendLine keeps the file it last wrote open for the next line to the
// same file, instead of opening it for every line (a firmware update logs a line per percent).
// Every line is still flushed at once.
class TextFileKeptOpen {
public:
    TextFileKeptOpen();
    ~TextFileKeptOpen();
    TextFileKeptOpen(const TextFileKeptOpen&) = delete;
    TextFileKeptOpen& operator=(const TextFileKeptOpen&) = delete;
};
// Replaces the file as a whole or not at all: a failed write leaves the old file as it was.
// Reason, when given, receives the system's words for a failure.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason = nullptr);
// Size of the named file in bytes, 0 when it does not exist; EInOutError when it cannot be opened.
qint64 FileSizeOf(const QString& fileName);
// The file name as messages show it: in quotation marks, with the platform's separators.
QString QuotedFileName(const QString& fileName);
// What a message says when a folder is named where a file belongs.
QString FolderInsteadOfFile(const QString& fileName);
