/*
 * Builds and commits the history entry for one CLI run that works on a reader. The command decides
 * the operation, and commit fills in the changes and the result from the report.
 */
#include "cli/RunHistory.h"

#include "cli/CliReport.h"
#include "log/DailyLog.h"

#include <exception>

namespace {
using Command = CliRequest::Command;

// Info and Read both count as a connect. Help, Line and History give an empty operation, for which
// no entry is made.
QString operationOf(const CliRequest& request) {
    switch (request.command) {
    case Command::Info:
    case Command::Read:
        return HistoryOperation::Connect;
    case Command::Load:
        return HistoryOperation::Load;
    case Command::Default:
        return HistoryOperation::Default;
    case Command::Set:
        return HistoryOperation::Set;
    case Command::Flash:
        return HistoryOperation::Flash;
    case Command::Restore:
        return HistoryOperation::Restore;
    case Command::Help:
    case Command::Line:
    case Command::History:
        break;
    }
    return QString();
}
} // namespace

// No entry is made for a dry run or a command without an operation; wanted() then stays false.
RunHistory::RunHistory(const CliRequest& request, CliReport& report) : report_(report) {
    const QString operation = operationOf(request);
    if (operation.isEmpty() || request.dryRun)
        return;
    entry_.emplace(QStringLiteral("kavroqr-cli"), operation);
    // The file is named even when the run ends before the reader took it (no reader, say).
    if (request.command == Command::Load || request.command == Command::Flash)
        entry_->setFile(request.file);
}

// A second call, or a call without an entry, does nothing. A failed write becomes a note and a log
// line, and an exception from the log is dropped so the run's status stays as it was.
void RunHistory::commit(int status, const QString& message) {
    if (!entry_ || entry_->committed())
        return;
    entry_->setChanges(report_.changeList());
    entry_->setResult(status, message);
    const Outcome written = entry_->commit();
    if (written)
        return;
    report_.note(written.text);
    try {
        WriteLogFileLine(QStringLiteral("[Внимание!] ") + written.text);
    } catch (const std::exception&) {
        // Standard error has told it already.
    }
}
