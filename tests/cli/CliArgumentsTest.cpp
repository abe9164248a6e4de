// kavroqr-cli's command line: what each line asks for, and which lines make no sense.
#include "cli/CliArguments.h"

#include <gtest/gtest.h>

namespace {
using Command = CliRequest::Command;

QStringList split(const char* line) {
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}
} // namespace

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
    const ParsedArguments parsed =
        ParseCliArguments(split("set Baud=9600 wiegandPulseWidth=20 --dry-run x=a=b"));
    ASSERT_EQ(parsed.usageError, "");
    EXPECT_TRUE(parsed.request.dryRun);
    const std::vector<std::pair<QString, QString>> expected{
        {"Baud", "9600"}, {"wiegandPulseWidth", "20"}, {"x", "a=b"}};
    EXPECT_EQ(parsed.request.assignments, expected);
}

TEST(CliArguments, LineAndGuardsGiveTheirRequest) {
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

    const ParsedArguments guarded = ParseCliArguments(split("flash f.bin --expect-model ve"));
    EXPECT_EQ(guarded.usageError, "");
    EXPECT_EQ(guarded.request.guards.model, "Kavro-QR-VE");
}

TEST(CliArguments, LinesThatMakeNoSenseAreUsageErrors) {
    struct Case {
        const char* line;
        const char* mentions; // a piece of the message
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedArguments parsed = ParseCliArguments(split(c.line));
        EXPECT_TRUE(parsed.usageError.contains(QString::fromUtf8(c.mentions)))
            << parsed.usageError.toStdString();
    }
}
