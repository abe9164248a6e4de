#pragma once

#include "base/AppPaths.h"
#include "cli/InProcessCli.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

// kavroqr-cli run in-process on the in-process virtual reader, with its output captured.
class CliHarness : public TestEnvironment {
protected:
    using Result = CliResult;

    Result run(const QStringList& arguments) {
        CliEnvironment environment;
        environment.streams.terminal = terminal;
        environment.sleep = [this](int milliseconds) {
            slept += milliseconds;
            if (onSleep)
                onSleep();
        };
        environment.interrupted = &interrupted;
        return RunInProcess(arguments, environment);
    }
    Result run(const QString& line) { return run(line.split(u' ', Qt::SkipEmptyParts)); }

    // The shipped factory default archives in the program folder's Data/Conf.
    void installShippedArchives() {
        QDir().mkpath(AppPaths::confDir());
        for (const char* name : {"default_KavroQRE.dat", "default_KavroQRM.dat"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/") + name,
                                    AppPaths::confDir() + name));
    }

    // Forgets what the reader received so far.
    void forgetTraffic() {
        reader().frames.clear();
        reader().bootCalls.clear();
    }

    bool terminal = false;
    std::atomic<bool> interrupted{false};
    int slept = 0;
    std::function<void()> onSleep;
};
