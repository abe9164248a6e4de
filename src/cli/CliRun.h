#pragma once

#include "cli/CliReport.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class ReaderLink;

// What a run of kavroqr-cli needs from the world; main() gives the real ones, tests their own.
struct CliEnvironment {
    CliStreams streams;
    // Binds the link library.
    std::function<std::unique_ptr<ReaderLink>()> openLink;
    // True while another KavroQR or kavroqr-cli of this user runs.
    std::function<bool()> anotherHolderRuns;
    // The waits of the firmware procedure.
    std::function<void(int)> sleep;
    // Set by Ctrl+C.
    const std::atomic<bool>* interrupted = nullptr;
};

// Runs the command the arguments (without the program itself) ask for; returns the exit status.
int RunCli(const QStringList& arguments, const CliEnvironment& environment);
