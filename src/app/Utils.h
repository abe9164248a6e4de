#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>

// Plain helpers shared by the whole program: message boxes, the daily log, small tests.

// Message boxes through the dialogs in force.
void ShowInfo(const QString& text, const QString& title = QStringLiteral("Информация"));
void ShowError(const QString& text, const QString& title = QStringLiteral("Ошибка!"));
void ShowWarning(const QString& text, const QString& title = QStringLiteral("Внимание!"));
// Yes and No with the caller's style (36 or 52); returns 6 for Yes, 7 for No.
int AskUser(const QString& text, const QString& title, int style);
// The plain box: no icon, one OK button.
void ShowPlain(const QString& text, const QString& title);
// The general error box for an unexpected error; the window carries on afterwards.
void ReportUnexpectedError(const QString& message);

// Daily log: Logs/logs_yymmdd.txt beside the program, lines "dd.mm.yy hh:mm:ss > text".
QString LogTimeStamp(const QDateTime& when);
QString LogLine(const QDateTime& when, const QString& text);
QString DailyLogFileName(const QDate& day);
// Appends one line to the day's file in the ANSI code page; creates the folder when missing.
// Returns false (and writes nothing) when the folder cannot be created; a file that cannot be
// opened or written raises EInOutError.
bool WriteLogFileLine(const QString& text);
bool WriteLogFileLine(const QString& text, const QDateTime& when);
// Appends one line and a line break in the ANSI code page, creating the folder when missing.
// False when the folder cannot be created; EInOutError when the file cannot be written.
bool AppendTextLine(const QString& fileName, const QString& line);
// While one exists, AppendTextLine keeps the file it last wrote open for the next line to the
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
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// Size of the named file in bytes, 0 when it does not exist; EInOutError when it cannot be opened.
qint64 FileSizeOf(const QString& fileName);
// Low <= Value <= High.
bool IsValueInRange(qint64 value, qint64 low, qint64 high);
// Running processes whose executable file name equals FileName, compared without case.
int CountProcesses(const QString& fileName);
// The text without characters of codes 0..32 at both ends.
QString TrimControl(const QString& text);
// Each byte becomes the character with the same code; the result is trimmed (TrimControl).
QString BytesToText(const std::uint8_t* bytes, std::size_t count);
