#include "widgets/RichTextLog.h"

#include "base/AppPaths.h"
#include "log/DailyLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

namespace {
// A log that takes lines in a burst (a firmware update) is drawn at most this often; the lines
// in between appear with the next drawing. Messages are still processed for every line.
constexpr qint64 RepaintInterval = 40;
const char* const LastRepaint = "kavroqrLastRepaint";

// Lets the log draw itself now when its last drawing is old enough; otherwise holds the drawing
// back and makes sure it comes once the interval has passed.
void coalesceRepaint(QTextEdit* log) {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const QVariant last = log->property(LastRepaint);
    const bool due = !last.isValid() || now - last.toLongLong() >= RepaintInterval;
    if (due) {
        log->setProperty(LastRepaint, now);
        log->setUpdatesEnabled(true);
        return;
    }
    if (log->updatesEnabled()) {
        log->setUpdatesEnabled(false);
        QTimer::singleShot(RepaintInterval, log, [log] {
            log->setProperty(LastRepaint, QVariant());
            log->setUpdatesEnabled(true);
        });
    }
}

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
    coalesceRepaint(log);
    appendColoured(log, LogLine(now, text), color);
    if (log->isVisible()) {
        log->moveCursor(QTextCursor::End);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        // The caret at the end of a long line must not hide the start of every line.
        log->horizontalScrollBar()->setValue(log->horizontalScrollBar()->minimum());
    }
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
