// kavroqr-cli: the reader operations of KavroQR for scripts and production lines, without a
// window. It never asks and never waits for input; the exit status tells how the run ended.
#include "base/Processes.h"
#include "cli/CliRun.h"
#include "reader/ReaderLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) {
    interrupted = true;
}

bool isTerminal(FILE* stream) {
#ifdef Q_OS_UNIX
    return ::isatty(::fileno(stream)) != 0;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

// The window and a second kavroqr-cli (this one counts itself) of the same user.
bool anotherHolderRuns() {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString window = QStringLiteral("KavroQR") + QLatin1String(self.endsWith(".exe") ? ".exe" : "");
    const QList<int> counts = CountOwnProcesses({self, window});
    return counts[0] >= 2 || counts[1] >= 1;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Ctrl+C ends a flash at its next step with a message saying where the reader stands.
    std::signal(SIGINT, onInterrupt);

    QFile out;
    QFile err;
    out.open(::fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(::fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);

    CliEnvironment environment;
    environment.streams = {&out, &err, isTerminal(stdout)};
    environment.openLink = [] { return ReaderLink::load(ReaderLink::defaultLibraryPath()); };
    environment.anotherHolderRuns = anotherHolderRuns;
    environment.sleep = [](int milliseconds) { QThread::msleep(std::uint32_t(milliseconds)); };
    environment.interrupted = &interrupted;
    return RunCli(QCoreApplication::arguments().mid(1), environment);
}
