#pragma once

#include "cli/CliArguments.h"
#include "cli/ReaderAccess.h"
#include "history/HistoryRecord.h"

#include <optional>

class CliReport;

// kavroqr-cli history: the records the filter lets through, oldest first, as text, one JSON
// object with a "records" array, or CSV for a spreadsheet. Returns the exit status.
int ListHistory(const CliRequest& request, CliReport& report);

// The history record whose earlier configuration a restore writes back; a record that is not
// there or kept no configuration is refused before the link opens.
Outcome RestorableRecord(qint64 id, std::optional<HistoryRecord>& record);

// A record as kavroqr-cli's JSON shows it.
QJsonObject HistoryRecordJson(const HistoryRecord& record);
