#pragma once

#include <QDateTime>
#include <QString>

// Daily log: Logs/logs_yymmdd.txt beside the program, lines "dd.mm.yy hh:mm:ss > text".
QString LogTimeStamp(const QDateTime& when);
QString LogLine(const QDateTime& when, const QString& text);
QString DailyLogFileName(const QDate& day);
// Appends one line to the day's file in the ANSI code page; creates the folder when missing.
// Returns false (and writes nothing) when the folder cannot be created; a file that cannot be
// opened or written raises EInOutError.
bool WriteLogFileLine(const QString& text);
bool WriteLogFileLine(const QString& text, const QDateTime& when);
