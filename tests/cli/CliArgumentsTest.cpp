// kavroqr-cli's command line: what each line asks for, and which lines make no sense.
#include "cli/CliArguments.h"

#include <gtest/gtest.h>

namespace {
using Command = CliRequest::Command;

// Splits on single spaces and drops empty pieces. There is no quoting, so no argument here can
// contain a space.
QStringList split(const char* line) {
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}
} // namespace

// Command words and options match in any case, as "INFO --JSON" shows, while file names keep their
// case. -h after a command still gives Help. "--" ends the options, so "-odd.conf" is taken as a
// file.
TEST(CliArguments, SensibleLinesGiveTheirRequest) {
    struct Case {
        const char* line;
        Command command;
        bool json;
        bool dryRun;
        const char* file;
        const char* output;
    };
    const Case cases[] = {
        {"--help", Command::Help, false, false, "", ""},
        {"load x.conf -h", Command::Help, false, false, "", ""},
        {"help", Command::Help, false, false, "", ""},
        {"info", Command::Info, false, false, "", ""},
        {"INFO --JSON", Command::Info, true, false, "", ""},
        {"--json read", Command::Read, true, false, "", ""},
        {"read -o Out.conf", Command::Read, false, false, "", "Out.conf"},
        {"read --output Out.conf --json", Command::Read, true, false, "", "Out.conf"},
        {"load My.Conf", Command::Load, false, false, "My.Conf", ""},
        {"load --dry-run My.Conf", Command::Load, false, true, "My.Conf", ""},
        {"load -- -odd.conf", Command::Load, false, false, "-odd.conf", ""},
        {"default --dry-run", Command::Default, false, true, "", ""},
        {"Flash image.BIN", Command::Flash, false, false, "image.BIN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments parsed = ParseCliArguments(split(c.line));
        EXPECT_EQ(parsed.usageError, "");
        EXPECT_EQ(parsed.request.command, c.command);
        EXPECT_EQ(parsed.request.json, c.json);
        EXPECT_EQ(parsed.request.dryRun, c.dryRun);
        EXPECT_EQ(parsed.request.file, c.file);
        EXPECT_EQ(parsed.request.output, c.output);
    }
}

TEST(CliArguments, SetKeepsItsAssignmentsInOrderWithTheirCase) {
    // Options may sit among the assignments. Only the first '=' splits, so "x=a=b" gives x and
    // "a=b", and keys keep their case.
    const ParsedArguments parsed =
        ParseCliArguments(split("set Baud=9600 wiegandPulseWidth=20 --dry-run x=a=b"));
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_TRUE(parsed.request.dryRun);
    const std::vector<std::pair<QString, QString>> expected{
        {"Baud", "9600"}, {"wiegandPulseWidth", "20"}, {"x", "a=b"}};
    EXPECT_EQ(parsed.request.assignments, expected);
}

TEST(CliArguments, LineAndGuardsGiveTheirRequest) {
    // Assignments from --set and bare ones are collected together in line order. The model
    // "kavro-qr-hkm" comes back as "Kavro-QR-HKM", and family "m" comes back as 1.
    const ParsedArguments parsed = ParseCliArguments(
        split("LINE --Load A.conf --set Baud=9600 --flash F.bin --firmware Kavro-QR-VKE-1.1.0 --count 3 "
              "--expect-model kavro-qr-hkm --expect-family m --force RSAddress=4 --set KeyLight=1"));
    ASSERT_EQ(parsed.usageError, "");
    const CliRequest& request = parsed.request;
    EXPECT_EQ(request.command, Command::Line);
    EXPECT_EQ(request.station.loadFile, "A.conf");
    EXPECT_FALSE(request.station.useDefault);
    EXPECT_EQ(request.station.flashImage, "F.bin");
    EXPECT_EQ(request.station.firmware, "Kavro-QR-VKE-1.1.0");
    EXPECT_EQ(request.station.count, 3);
    EXPECT_EQ(request.guards.model, "Kavro-QR-HKM");
    EXPECT_EQ(request.guards.family, 1);
    EXPECT_TRUE(request.guards.force);
    const std::vector<std::pair<QString, QString>> expected{
        {"Baud", "9600"}, {"RSAddress", "4"}, {"KeyLight", "1"}};
    EXPECT_EQ(request.assignments, expected);

    // A short model name gets the full prefix: "ve" becomes "Kavro-QR-VE".
    const ParsedArguments guarded = ParseCliArguments(split("flash f.bin --expect-model ve"));
    EXPECT_EQ(guarded.usageError, "");
    EXPECT_EQ(guarded.request.guards.model, "Kavro-QR-VE");

    const ParsedArguments restore = ParseCliArguments(split("restore 3 --expect-family E"));
    EXPECT_EQ(restore.usageError, "");
    // Family "E" gives 0.
    EXPECT_EQ(restore.request.guards.family, 0);
}

// The write commands read their writes back unless told not to.
TEST(CliArguments, NoVerifyTurnsTheReadBackOffForTheWriteCommands) {
    // Read-back is on by default for load, default, set and restore, and --no-verify matches in
    // any case.
    const std::pair<const char*, bool> cases[] = {
        {"load a.conf", true},
        {"load a.conf --no-verify", false},
        {"default --NO-VERIFY", false},
        {"set Baud=1 --no-verify", false},
        {"set Baud=1", true},
        {"restore 3", true},
        {"restore 3 --no-verify", false},
    };
    for (const auto& [line, verify] : cases) {
        SCOPED_TRACE(line);
        const ParsedArguments parsed = ParseCliArguments(split(line));
        EXPECT_EQ(parsed.usageError, "");
        EXPECT_EQ(parsed.request.verify, verify);
    }
}

TEST(CliArguments, LinesThatMakeNoSenseAreUsageErrors) {
    struct Case {
        const char* line;
        const char* mentions; // a piece of the message
    };
    // Each case checks only that the message contains the given piece: the offending word, the
    // command name, or "дважды" for a repeat. "baud" repeating "Baud" counts as a repeat, so keys
    // are compared regardless of case. "restore 0" is refused, while 3 and 12 are accepted
    // elsewhere.
    const Case cases[] = {
        {"", "не указана команда"},
        {"--json --dry-run", "не указана команда"},
        {"frobnicate", "frobnicate"},
        {"info --verbose", "--verbose"},
        {"info extra", "extra"},
        {"read -o", "-o"},
        {"read -o a.conf -o b.conf", "дважды"},
        {"info -o a.conf", "-o"},
        {"load", "load"},
        {"load a.conf b.conf", "b.conf"},
        {"load --dry-run", "load"},
        {"flash", "flash"},
        {"flash a.bin --dry-run", "--dry-run"},
        {"info --dry-run", "--dry-run"},
        {"read --dry-run", "--dry-run"},
        {"flash a.bin --no-verify", "--no-verify"},
        {"read --no-verify", "--no-verify"},
        {"default x.conf", "x.conf"},
        {"set", "set"},
        {"set Baud", "Baud"},
        {"set =5", "=5"},
        {"set Baud=1 baud=2", "дважды"},
        {"info --expect-model VKE", "--expect-model"},
        {"read --expect-family E", "--expect-family"},
        {"set Baud=1 --force", "--force"},
        {"load a.conf --expect-model", "--expect-model"},
        {"load a.conf --expect-model VKE --expect-model VE", "дважды"},
        {"load a.conf --count 3", "line"},
        {"default --set", "line"},
        {"line --load a.conf --load b.conf", "дважды"},
        {"line --default --count x", "x"},
        {"line --default --count -1", "-1"},
        {"line --default --count", "--count"},
        {"line --default --dry-run", "--dry-run"},
        {"line --firmware X --default", "--flash"},
        {"restore 3 --force", "--force"},
        {"line --default --no-verify", "--no-verify"},
        {"info --failed", "--failed"},
        {"load a.conf --model VE", "--model"},
        {"history --csv --json", "--csv"},
        {"history --since", "--since"},
        {"history --since 13.12.2026", "13.12.2026"},
        {"history extra", "extra"},
        {"restore", "restore"},
        {"restore 3 4", "restore"},
        {"restore x", "x"},
        {"restore 0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments parsed = ParseCliArguments(split(c.line));
        EXPECT_TRUE(parsed.usageError.contains(QString::fromUtf8(c.mentions)))
            << parsed.usageError.toStdString();
    }
}

TEST(CliArguments, HistoryAndRestoreTakeTheirOptions) {
    // Command and option names match in any case here too. A date alone for --since means the
    // start of that day at local midnight.
    const ParsedArguments listed =
        ParseCliArguments(split("History --SINCE 2026-12-01 --model VKE --operation load --failed --csv"));
    ASSERT_EQ(listed.usageError, "");
    EXPECT_EQ(listed.request.command, Command::History);
    EXPECT_EQ(listed.request.filter.since, QDate(2026, 12, 1).startOfDay())
        << "the day from its local midnight";
    EXPECT_EQ(listed.request.filter.model, "VKE");
    EXPECT_EQ(listed.request.filter.operation, "load");
    EXPECT_TRUE(listed.request.filter.failedOnly);
    EXPECT_TRUE(listed.request.csv);
    // A full date-time ending in Z is read as UTC, not local time.
    EXPECT_EQ(ParseCliArguments(split("history --since 2026-12-01T10:30:00Z")).request.filter.since,
              QDateTime(QDate(2026, 12, 1), QTime(10, 30), Qt::UTC));

    const ParsedArguments restore = ParseCliArguments(split("restore 12 --dry-run --json"));
    ASSERT_EQ(restore.usageError, "");
    EXPECT_EQ(restore.request.command, Command::Restore);
    // The number after restore becomes recordId.
    EXPECT_EQ(restore.request.recordId, 12);
    EXPECT_TRUE(restore.request.dryRun);
}
