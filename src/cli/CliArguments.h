#pragma once

#include "cli/StationOptions.h"
#include "history/HistoryStore.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What one run of kavroqr-cli is asked to do.
struct CliRequest {
    enum class Command { Help, Info, Read, Load, Default, Set, Flash, Line, History, Restore };
    Command command = Command::Help;
    bool json = false;
    bool dryRun = false;
    // load, default, set, restore: read the written blocks back and compare them (--no-verify: not).
    bool verify = true;
    // set --list: the settable names and what each takes, nothing else.
    bool list = false;
    // load: the configuration file; flash: the firmware image.
    QString file;
    // read: where the configuration goes; empty for standard output.
    QString output;
    // set, line --set: NAME=VALUE in the order given.
    std::vector<std::pair<QString, QString>> assignments;
    ReaderGuards guards;
    // line: what is done to every reader.
    StationOrder station;
    // history: which records, and --csv for a spreadsheet.
    HistoryFilter filter;
    bool csv = false;
    // restore: the history record whose earlier configuration goes back.
    qint64 recordId = 0;
};

struct ParsedArguments {
    CliRequest request;
    // Empty when the arguments make sense; otherwise why they do not.
    QString usageError;
};

// The arguments without the program itself. Commands and options match without regard to
// case; file names, field names and values keep theirs.
ParsedArguments ParseCliArguments(const QStringList& arguments);

// The command's name as typed on the command line ("info", "set", ...).
QString CommandName(CliRequest::Command command);

// --help: commands, options, the settable values and exit statuses.
QString CliHelpText();
// set --list: one line per settable value, "  Name: what it takes".
QString SettableListText();
