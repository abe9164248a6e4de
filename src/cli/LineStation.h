#pragma once

#include "cli/CliArguments.h"
#include "cli/CliRun.h"
#include "cli/ReaderAccess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>

class CliReport;

// One reader's passage through the station: what it is, what was done to it and how it ended.
struct StationPassage {
    int number = 0;
    QString model;
    QString firmware;
    // What was done, in order, as the reader's line says it.
    QStringList done;
    // The values written, as the JSON object of a single command lists them.
    QJsonArray changes;
    // The status a single command would have ended with, and why it failed.
    int status = ExitStatus::Success;
    QString reason;

    bool passed() const { return status == ExitStatus::Success; }
    // "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3  записан файл line.conf (изменений: 2), проверено"
    QString text() const;
    QJsonObject json() const;
};

// The steps after a reader is configured: reading back what was written, and keeping a record
// of the passage. Other parts of the program plug in here.
struct StationChecks {
    std::function<CliOutcome(ReaderAccess& reader, const TQRReader& written)> verify;
    // A record that cannot be kept is a warning (the returned text), never a failed reader.
    std::function<QString(const StationPassage& passage)> record;
};

// Verifies by reading the four blocks afresh and comparing every value; records the reader's
// line in the daily log.
StationChecks DefaultStationChecks();

// kavroqr-cli line: takes readers one after another. For each: waits until one answers,
// connects, checks the guards, flashes when its firmware is another, configures, verifies,
// records and prints one line, then waits until it is taken off the cable. Files are checked once
// before the first reader. Ctrl+C between readers ends the run; during a reader the reader is
// finished first (a flash is stopped only before its erase). Status 0 when every reader passed,
// 5 when one failed.
int RunLineStation(const CliRequest& request, const CliEnvironment& environment, CliReport& report,
                   const StationChecks& checks = DefaultStationChecks());
