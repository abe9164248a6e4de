#pragma once

#include "cli/CliArguments.h"
#include "cli/CliRun.h"
#include "cli/FlashProgress.h"
#include "cli/ReaderAccess.h"
#include "cli/RunHistory.h"
#include "history/HistoryRecord.h"

class CliReport;

// Carries out a request whose arguments have been checked; returns the exit status.
int RunCommand(const CliRequest& request, const CliEnvironment& environment, CliReport& report);

// The request's guards, then its command, on a reader already connected (the line station runs
// load, default and set on every reader this way); the command records itself in the history.
// Restored is the history record a restore writes back.
int RunOnConnectedReader(ReaderAccess& reader, const CliRequest& request, const CliEnvironment& environment,
                         CliReport& report, RunHistory& history, const HistoryRecord* restored = nullptr);
// The firmware update with its log and progress on the report, then the maker mark; recorded in
// the history before its success is told.
int RunFlash(ReaderAccess& reader, const QString& imageFile, const CliEnvironment& environment,
             CliReport& report, RunHistory& history, FlashProgress::Stop stop = FlashProgress::Stop::AnyStep);

// Whether a configuration file or firmware image can be used, before any reader is touched.
Outcome CheckConfigurationFileInput(const QString& fileName);
Outcome CheckFirmwareImageInput(const QString& imageFile);
