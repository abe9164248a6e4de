#pragma once

#include "cli/CliArguments.h"
#include "history/HistoryEntry.h"

#include <optional>

class CliReport;

// The history record of one kavroqr-cli run that works on a reader (a dry run works on none).
// The command commits it before it tells a success; whatever ends the run otherwise, the run
// commits it on the way out. A history that cannot be written is a warning on standard error
// and in the day's log; the run's outcome stays as it was.
class RunHistory {
public:
    RunHistory(const CliRequest& request, CliReport& report);

    bool wanted() const { return entry_.has_value(); }
    // Only while wanted.
    HistoryEntry& entry() { return *entry_; }

    // The changes the run reported, its status and message; then the record goes in (once).
    void commit(int status, const QString& message);

private:
    CliReport& report_;
    std::optional<HistoryEntry> entry_;
};
