#pragma once

#include "cli/CliArguments.h"
#include "cli/CliRun.h"
#include "cli/StationChecks.h"

class CliReport;

// kavroqr-cli line: takes readers one after another. For each: waits until one answers,
// connects, checks the guards, flashes when its firmware is another, configures (every write read
// back and compared, every operation recorded in the history) and prints one line, then waits until it is
// taken off the cable. Files are checked once before the first reader. Ctrl+C between readers ends the run;
// during a reader the reader is finished first (a flash is stopped only before its erase). Status 0 when
// every reader passed, 5 when one failed.
int RunLineStation(const CliRequest& request, const CliEnvironment& environment, CliReport& report);
