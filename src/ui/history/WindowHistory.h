#pragma once

#include "base/Outcome.h"
#include "config/QRReader.h"
#include "history/HistoryEntry.h"

#include <optional>

// The window's history record of one operation on the reader. It keeps what the main record
// held when the operation began and commits the record before the operation's outcome is
// shown; a history that cannot be written is a warning box (and so a log line), never a
// changed outcome.
class WindowHistory {
public:
    WindowHistory(const QString& operation, const TQRReader* before);

    HistoryEntry& entry() { return entry_; }
    // What the main record held when the operation began; nothing without a reader.
    const TQRReader* before() const { return before_ ? &*before_ : nullptr; }

    // The changes from the record before to Intended (the record the operation meant to write).
    void setChanges(const TQRReader& intended);
    // Commits once with the outcome's status; Message is what the window tells (the outcome's
    // text when empty). After is what the main record holds now.
    void commit(const Outcome& outcome, const TQRReader* after, const QString& message = QString());

private:
    HistoryEntry entry_;
    std::optional<TQRReader> before_;
};

// The non-empty lines, one a line: the texts a failure showed, for the record's message.
QString MessageLines(std::initializer_list<QString> lines);
