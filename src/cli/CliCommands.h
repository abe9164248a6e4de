#pragma once

#include "cli/CliArguments.h"
#include "cli/CliRun.h"

class CliReport;

// Carries out a request whose arguments have been checked; returns the exit status.
int RunCommand(const CliRequest& request, const CliEnvironment& environment, CliReport& report);
