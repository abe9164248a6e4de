#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <vector>

class FramePacer;
class QPlainTextEdit;

// An on-screen log of time-stamped, coloured lines, each mirrored into the daily log file.
// A burst of lines (an update writes about a hundred within milliseconds) enters the document
// together at the next frame of the display (FramePacer), so that the document changes and is
// drawn at most once per frame.
// Pending messages are still processed after every line.
class PlainTextLog : public QObject {
public:
    // Belongs to the view it writes to. A plain-text edit keeps each line's colour and lays out
    // only the lines in view; a rich-text edit lays out the whole log whenever lines are added.
    explicit PlainTextLog(QPlainTextEdit& view);

    void add(const QString& text, const QColor& color);
    // The last line added, even one not yet in the document.
    QString lastLine() const;
    void clear();
    // Lines held back enter the document now, and the log shows the last of them.
    void flush();

private:
    struct Line {
        QString text;
        QColor color;
    };
    void insertHeldBack();
    void showLastLine();

    QPlainTextEdit& view_;
    FramePacer* pacer_; // belongs to this log
    std::vector<Line> heldBack_;
};
