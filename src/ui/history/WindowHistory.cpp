/*
 * Keeps one history entry for each window operation. The constructor copies the reader's record as
 * it stood before the operation. setChanges stores the difference from that copy to the record
 * meant to be written, and commit adds the after state and the result and writes the entry once.
 */
#include "history/WindowHistory.h"

#include "base/ExitStatus.h"
#include "dialogs/MessageBoxes.h"
#include "history/HistoryChanges.h"

WindowHistory::WindowHistory(const QString& operation, const TQRReader* before)
    : entry_(QStringLiteral("KavroQR"), operation) {
    if (before)
        before_ = *before;
    entry_.setBefore(before);
}

void WindowHistory::setChanges(const TQRReader& intended) {
    // Without a reader there is no earlier record to compare against, so no changes are stored.
    if (before_)
        entry_.setChanges(HistoryChangesJson(RecordChanges(*before_, intended)));
}

void WindowHistory::commit(const Outcome& outcome, const TQRReader* after, const QString& message) {
    if (entry_.committed())
        return;
    entry_.setAfter(after);
    entry_.setResult(ExitStatus::Of(outcome.kind), message.isEmpty() ? outcome.text : message);
    if (const Outcome written = entry_.commit(); !written)
        ShowWarning(written.text);
}

QString MessageLines(std::initializer_list<QString> lines) {
    QStringList kept;
    for (const QString& line : lines)
        if (!line.isEmpty())
            kept << line;
    return kept.join(u'\n');
}
