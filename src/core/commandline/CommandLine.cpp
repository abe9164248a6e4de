#include "commandline/CommandLine.h"

#include "base/ReaderText.h"

#include <QFileInfo>
#include <optional>

namespace {
// The value of the first argument of the form name=value with that name.
std::optional<QString> valueOf(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf('=');
        if (equals >= 0 && argument.left(equals).toLower() == name)
            return argument.mid(equals + 1);
    }
    return std::nullopt;
}

bool hasKeyword(const QStringList& arguments, const QString& keyword) {
    for (const QString& argument : arguments)
        if (argument.toLower() == keyword)
            return true;
    return false;
}
} // namespace

CommandLineRun ParseCommandLine(const QStringList& arguments) {
    CommandLineRun run;
    // The first rule that applies decides; a firmware file that does not exist means no run. The
    // file is tested as given and trimmed only afterwards, as scripts written for it expect.
    if (const auto firmware = valueOf(arguments, "updatefirmwaredev")) {
        if (QFileInfo(*firmware).isFile()) {
            run.FileName = TrimControl(*firmware);
            run.kind = run.FileName.isEmpty() ? CommandLineRun::FirmwareFromFolder
                                              : CommandLineRun::FirmwareFromFile;
        } else {
            run.FirmwareFileMissing = true;
        }
    } else if (hasKeyword(arguments, "updatefirmwaredev")) {
        run.kind = CommandLineRun::FirmwareFromFolder;
    } else if (const auto configuration = valueOf(arguments, "uploadconfdev")) {
        run.FileName = TrimControl(*configuration);
        run.kind = CommandLineRun::ConfigurationFile;
    } else if (hasKeyword(arguments, "uploaddefconfdev")) {
        run.kind = CommandLineRun::FactoryDefault;
    }
    run.CloseAfterExecute = hasKeyword(arguments, "closeafterexecute");
    return run;
}
