#include "widgets/PlainTextLog.h"

#include "base/AppPaths.h"
#include "log/DailyLog.h"
#include "widgets/FramePacer.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Lays out only the lines that lines appended at the end add. The plain-text layout lays out again
// the block where a change begins, and a new line begins with the separator that ends the line
// before it, whose text stays as it was.
class AppendingLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override {
        const QTextDocument& document = *this->document();
        // Inserted at the end of a block's text (the old separator follows what was inserted),
        // beginning with a new separator: the block before it keeps its text and its layout.
        if (charsRemoved == 0 && charsAdded > 0 && document.characterAt(from) == QChar::ParagraphSeparator &&
            document.characterAt(from + charsAdded) == QChar::ParagraphSeparator) {
            QPlainTextDocumentLayout::documentChanged(from + 1, 0, charsAdded - 1);
            return;
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
};
} // namespace

PlainTextLog::PlainTextLog(QPlainTextEdit& view)
    : QObject(&view), view_(view), pacer_(new FramePacer(
                                       view, [this] { insertHeldBack(); }, this)) {
    auto* document = new QTextDocument(&view_);
    document->setDocumentLayout(new AppendingLayout(document));
    view_.setDocument(document);
    // A read-only log has nothing to undo; its edits need not be kept.
    view_.setUndoRedoEnabled(false);
    // Cyrillic and Latin lines need no shaping to be legible, and laying a line out without it
    // takes a fraction of the time; an update writes a line at every step of its bar.
    QFont font = view_.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    view_.setFont(font);
}

void PlainTextLog::add(const QString& text, const QColor& color) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = LogLine(now, text);
    heldBack_.push_back({line, color});
    pacer_->changed();
    QCoreApplication::processEvents();
    // The day's file gets the same line appended; earlier lines of the day stay. The append makes
    // a missing folder and says when it cannot.
    if (!AppendLogFileLine(line, now.date())) {
        heldBack_.push_back({LogTimeStamp(QDateTime::currentDateTime()) + " > Не могу создать директорию \"" +
                                 AppPaths::programDir() + "\"",
                             view_.currentCharFormat().foreground().color()});
        // Shown with the line it follows.
        if (!pacer_->waiting())
            insertHeldBack();
    }
}

QString PlainTextLog::lastLine() const {
    return heldBack_.empty() ? view_.document()->lastBlock().text() : heldBack_.back().text;
}

void PlainTextLog::clear() {
    heldBack_.clear();
    view_.clear();
}

void PlainTextLog::flush() {
    pacer_->showNow();
}

void PlainTextLog::insertHeldBack() {
    if (heldBack_.empty())
        return;
    QTextCursor cursor(view_.document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    for (const Line& line : heldBack_) {
        QTextCharFormat format;
        format.setForeground(line.color);
        if (!view_.document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    heldBack_.clear();
    showLastLine();
}

void PlainTextLog::showLastLine() {
    if (!view_.isVisible())
        return;
    // A caret at the end follows the lines appended there; moved, it would scroll to itself first.
    if (!view_.textCursor().atEnd())
        view_.moveCursor(QTextCursor::End);
    view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
    // The caret at the end of a long line must not hide the start of every line.
    view_.horizontalScrollBar()->setValue(view_.horizontalScrollBar()->minimum());
}
