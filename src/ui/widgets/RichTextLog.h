#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

// Appends one time-stamped line in the given colour to an on-screen log and mirrors the line
// into the daily log file. An absent log does nothing.
void AddLogLine(QTextEdit* log, const QString& text, const QColor& color);
