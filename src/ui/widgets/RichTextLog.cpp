#include "widgets/RichTextLog.h"

#include "base/AppPaths.h"
#include "log/DailyLog.h"
#include "widgets/RepaintThrottle.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace {
void appendColoured(QTextEdit* log, const QString& line, const QColor& color) {
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    if (!log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(line, format);
}
} // namespace

void AddLogLine(QTextEdit* log, const QString& text, const QColor& color) {
    if (!log)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Scrolling lays the whole log out again: a log held back from drawing scrolls once, when
    // it draws.
    const auto showLastLine = [log] {
        if (!log->isVisible())
            return;
        log->moveCursor(QTextCursor::End);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        // The caret at the end of a long line must not hide the start of every line.
        log->horizontalScrollBar()->setValue(log->horizontalScrollBar()->minimum());
    };
    const bool drawsNow = ThrottleRepaint(log, showLastLine);
    appendColoured(log, LogLine(now, text), color);
    if (drawsNow)
        showLastLine();
    QCoreApplication::processEvents();
    // The day's file gets the same line appended; earlier lines of the day stay.
    if (!QDir().mkpath(AppPaths::logDir())) {
        appendColoured(log,
                       LogTimeStamp(QDateTime::currentDateTime()) + " > Не могу создать директорию \"" +
                           AppPaths::programDir() + "\"",
                       log->textColor());
        return;
    }
    WriteLogFileLine(text, now);
}
