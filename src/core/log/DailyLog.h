#pragma once

#include "base/AppError.h"

#include <QDateTime>
#include <QString>

// The day's log file could not be opened or written: a fault of the log, not of the file an
// operation works on.
class ELogFileError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// Daily log: Logs/logs_yymmdd.txt beside the program, lines "dd.mm.yy hh:mm:ss > text".
QString LogTimeStamp(const QDateTime& when);
QString LogLine(const QDateTime& when, const QString& text);
QString DailyLogFileName(const QDate& day);
// The day's file is read where it was written: in UTF-8, the system's own code page, except on
// Windows, whose tools read the ANSI code page.
QByteArray EncodeLogText(const QString& text);
QString DecodeLogText(const QByteArray& bytes);
// Appends one line to the day's file; creates the folder when missing.
// Returns false (and writes nothing) when the folder cannot be created; a file that cannot be
// opened or written raises ELogFileError.
bool WriteLogFileLine(const QString& text);
bool WriteLogFileLine(const QString& text, const QDateTime& when);
// A box's line as the window logs it: "[Title] text", its line breaks made blanks. Never raises:
// the box, or the message on a console, matters more than its copy in the log.
void WriteBoxLogLine(const QString& title, const QString& text);
// The same for a line already made by LogLine, into the file of the given day.
bool AppendLogFileLine(const QString& line, const QDate& day);
