#pragma once

#include "cli/CliArguments.h"
#include "cli/CliRun.h"
#include "cli/FlashProgress.h"
#include "cli/ReaderAccess.h"

class CliReport;

// Carries out a request whose arguments have been checked; returns the exit status.
int RunCommand(const CliRequest& request, const CliEnvironment& environment, CliReport& report);

// The request's guards, then its command, on a reader already connected (the line station runs
// load, default and set on every reader this way).
int RunOnConnectedReader(ReaderAccess& reader, const CliRequest& request, const CliEnvironment& environment,
                         CliReport& report);
// The firmware update with its log and progress on the report, then the maker mark.
int RunFlash(ReaderAccess& reader, const QString& imageFile, const CliEnvironment& environment,
             CliReport& report, FlashProgress::Stop stop = FlashProgress::Stop::AnyStep);

// Whether a configuration file or firmware image can be used, before any reader is touched.
CliOutcome CheckConfigurationFileInput(const QString& fileName);
CliOutcome CheckFirmwareImageInput(const QString& imageFile);
