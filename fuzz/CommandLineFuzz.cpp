// Command lines from scripts: any arguments give one choice without crashing, only the choices
// that work on a file carry a file name, and a missing firmware file starts nothing.
#include "FuzzSupport.h"
#include "commandline/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    const QStringList arguments = fuzz::arguments(data, size);
    const CommandLineRun run = ParseCommandLine(arguments);
    FUZZ_CHECK(run.kind >= CommandLineRun::None && run.kind <= CommandLineRun::FactoryDefault);
    const bool onAFile =
        run.kind == CommandLineRun::FirmwareFromFile || run.kind == CommandLineRun::ConfigurationFile;
    FUZZ_CHECK(onAFile || run.FileName.isEmpty());
    if (run.kind == CommandLineRun::FirmwareFromFile)
        FUZZ_CHECK(!run.FileName.isEmpty());
    // A missing firmware file means that no run starts.
    FUZZ_CHECK(!run.FirmwareFileMissing || run.kind == CommandLineRun::None);
    return 0;
}
