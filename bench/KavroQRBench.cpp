// Benchmarks of what the technician sees, each measure against its baseline in the same run,
// interleaved, with the minimum, median and maximum of the ratio over the repetitions.
//     kavroqr_bench [--repetitions N] [--delayed N] [--delays 0,100,1000] [SECTION ...]
// Sections (all by default): flash (the service page's update against a bare loop of the same
// link calls and against a host without a screen, at each round-trip time per call in µs), cli
// (kavroqr-cli flash against a bare-loop process), startup (the program to its first frame
// against a minimal window), commands (kavroqr-cli --help and info against a bare
// QCoreApplication), connect (connect and disconnect clicks), memory (the program's own peak).
// Runs with a round-trip time repeat --delayed times (default 3): one takes the better part of a
// minute at 1 ms per call.
#include "BareFlash.h"
#include "BareFrames.h"
#include "FirmwareImage.h"
#include "FlashScenes.h"
#include "Measure.h"
#include "VirtualReader.h"
#include "context/FirmwareAfterUpdate.h"
#include "context/ReaderContext.h"
#include "firmware/FirmwareUpdate.h"
#include "history/HistoryEntry.h"
#include "log/DailyLog.h"
#include "reader/ReaderLink.h"
#include "service/FirmwareController.h"
#include "service/ServicePage.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
using std::chrono::microseconds;

const double Chunks =
    double((FirmwareUpdate::MaxImageSize + FirmwareUpdate::ChunkLength - 1) / FirmwareUpdate::ChunkLength);

struct Options {
    int repetitions = 7;
    int delayedRepetitions = 3;
    std::vector<int> delays{0, 100, 1000}; // µs per link call
    QStringList sections;
    bool runs(const char* section) const {
        return sections.isEmpty() || sections.contains(QLatin1String(section));
    }
};

// The update's waits as the page makes them (the window processes its messages meanwhile), with
// the time asked for added up: the pauses are fixed by the procedure, the same for any host,
// and are taken off the wall times.
struct Pauses {
    int requested = 0;
    void sleep(int milliseconds) {
        requested += milliseconds;
        QEventLoop loop;
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// What every update must do beside the link calls, without a screen: read the image, and for each
// log line take the time, process pending messages and append the line to the daily log file
// (floorFlash adds the history's record). No host can be faster; the page is judged against it.
class LogFileOnlyHost : public FirmwareUpdateHost {
public:
    explicit LogFileOnlyHost(Pauses& pauses) : pauses_(pauses) {}
    void clearLog() override { last_.clear(); }
    void addLogLine(const QString& text, bool) override {
        last_ = text;
        QApplication::processEvents();
        WriteLogFileLine(text);
    }
    QString lastLogLine() const override { return last_; }
    void setProgress(int) override {}
    std::uint32_t tickCount() override { return 0; }
    void sleep(int milliseconds) override { pauses_.sleep(milliseconds); }
    void processEvents() override { QApplication::processEvents(); }

private:
    QString last_;
    Pauses& pauses_;
};

// Every update leaves its record in the history as well: the image and its hash, the name the
// reader reports afterwards, the outcome.
void floorFlash(TMainForm& form, const QString& image, Pauses& pauses) {
    LogFileOnlyHost host(pauses);
    HistoryEntry history(QStringLiteral("KavroQR"), HistoryOperation::Flash);
    history.setFile(image);
    Outcome makerMark;
    if (!form.context().Flash(form.context().BeginOperation(), image, host, makerMark) || !makerMark)
        std::abort();
    history.setFirmwareAfter(FirmwareNameAfterUpdate(form.context()));
    history.setResult(0, QStringLiteral("Прошивка считывателя успешно обновлена!"));
    if (!history.commit())
        std::abort();
}

// The run, noting what the reader's waits cost this thread (freshReader() set it to 0): the system's
// cost of sleeping through a round trip is the same for every side, but varies from run to run
// with the machine's load, and would drown the page's own share.
std::function<void()> notingReaderWaits(std::function<void()> run, std::vector<double>& waits) {
    return [run, &waits] {
        run();
        waits.push_back(double(sim::reader().roundTripProcessorTime.count()) / 1e9);
    };
}

// The costs less what the reader's waits cost (an untimed first run's left out).
std::vector<Cost> lessReaderWaits(std::vector<Cost> costs, const std::vector<double>& waits) {
    const std::size_t untimed = waits.size() - costs.size();
    for (std::size_t i = 0; i < costs.size(); ++i)
        costs[i].cpu -= waits[i + untimed];
    return costs;
}

void flashSection(const Options& options, const QString& image) {
    std::printf(
        "\nService page's update of the largest image (%lld bytes, %.0f chunks), log panel in front and\n"
        "service page current before each run\n",
        FirmwareUpdate::MaxImageSize, Chunks);
    QByteArray bare = largestImage();
    const LinkFunctions link = sim::linkFunctions();
    auto form = serviceWindow(link);
    Pauses pagePauses, floorPauses;
    form->firmware().Sleep = [&pagePauses](int milliseconds) { pagePauses.sleep(milliseconds); };
    for (const int delay : options.delays) {
        // The runs with a round-trip time take long enough to need no untimed first run.
        const bool warmUp = delay == 0;
        const int repetitions = warmUp ? options.repetitions : options.delayedRepetitions;
        pagePauses.requested = floorPauses.requested = 0;
        std::vector<double> bareWaits, floorWaits, pageWaits;
        const auto costs = interleave(
            repetitions,
            {{[&] { freshReader(delay); }, notingReaderWaits(
                                               [&] {
                                                   bareFlash(link,
                                                             reinterpret_cast<std::uint8_t*>(bare.data()),
                                                             std::int32_t(bare.size()));
                                               },
                                               bareWaits)},
             {[&] { servicePageInFront(*form, delay, image); },
              notingReaderWaits([&] { floorFlash(*form, image, floorPauses); }, floorWaits)},
             {[&] { servicePageInFront(*form, delay, image); },
              notingReaderWaits([&] { pageFlash(*form); }, pageWaits)}},
            warmUp);
        const double pause = pagePauses.requested / 1e3 / double(pageWaits.size());
        if (floorPauses.requested != pagePauses.requested)
            std::abort();
        const auto bareCosts = lessReaderWaits(costs[0], bareWaits);
        const auto floorCosts = lessReaderWaits(lessWall(costs[1], pause), floorWaits);
        const auto pageCosts = lessReaderWaits(lessWall(costs[2], pause), pageWaits);
        std::printf(
            " round trip %d µs per call (%d runs; fixed pauses of %.1f s taken off the wall times, the\n"
            " reader's waits (%.0f ms of CPU) off the CPU times; min / median / max)\n",
            delay, repetitions, pause, bareWaits.back() * 1e3);
        printRatio("page / bare loop", pageCosts, bareCosts);
        printRatio("page / no-screen floor", pageCosts, floorCosts);
        printRatio("no-screen floor / bare loop", floorCosts, bareCosts);
        printExtraCpuPer("page's extra CPU per chunk", pageCosts, bareCosts, Chunks);
        printExtraCpuPer("floor's extra CPU per chunk", floorCosts, bareCosts, Chunks);
        printCosts("bare loop", bareCosts);
        printCosts("no-screen floor", floorCosts);
        printCosts("page", pageCosts);
    }
    // Every line of the update is drawn as it comes (with its bar step) when the reader takes its
    // time: what the toolkit alone takes for that, against the page's extra CPU per chunk above.
    const int lines = form->firmware().view().mUpdateFirmwareLog->document()->blockCount();
    constexpr int Frames = 100, PauseMs = 50;
    std::vector<Cost> frames = bareFrames(Frames, PauseMs);
    std::vector<Cost> none(frames.size());
    std::printf(" the toolkit alone, one line drawn with its bar step (%d frames, %d ms apart):\n", Frames,
                PauseMs);
    printCosts("bare widgets, per frame", frames);
    printExtraCpuPer("the update's lines at that cost", frames, none, Chunks / lines);
    std::printf("  (%d lines per update)\n", lines);
}

// The program folder of the build, copied under a name of its own (other copies of KavroQR on
// this machine then do not count as running), with an INI whose self-update check finds the
// installer it already knows.
class ProgramFolder {
public:
    ProgramFolder() {
        if (QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), QStringLiteral(KAVROQR_BENCH_PROGRAM_DIR),
                               folder_.filePath(QStringLiteral("program"))}) != 0)
            std::abort();
        const QDir program(path());
        if (!QFile::rename(program.filePath(QStringLiteral("KavroQR")), window()) ||
            !QFile::rename(program.filePath(QStringLiteral("kavroqr-cli")), cli()))
            std::abort();
        QFile installer(folder_.filePath(QStringLiteral("setup.exe")));
        QFile ini(program.filePath(QStringLiteral("KavroQRBench.ini")));
        if (!installer.open(QIODevice::WriteOnly) || !ini.open(QIODevice::WriteOnly))
            std::abort();
        ini.write(
            QStringLiteral("[autoupdate]\nenabled=1\nDistributionDir=%1\nDistributionFileName=setup.exe\n")
                .arg(folder_.path())
                .toUtf8());
    }
    QString path() const { return folder_.filePath(QStringLiteral("program")); }
    QString window() const { return path() + QStringLiteral("/KavroQRBench"); }
    QString cli() const { return path() + QStringLiteral("/kavroqrbench-cli"); }
    QString library() const { return path() + QStringLiteral("/libQrlib.so"); }

    // The virtual reader comes back in its bootloader at the first poll; its state is not kept.
    QProcessEnvironment environment(int roundTripUs = 0) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"KAVROQR_SIM_STATE", "KAVROQR_SIM_FAULTS", "KAVROQR_SIM_MODEL",
                                 "KAVROQR_DIALOGS", "KAVROQR_LINK_LIBRARY", "LD_PRELOAD"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("KAVROQR_SIM_REPLUG_POLLS"), QStringLiteral("0"));
        environment.insert(QStringLiteral("KAVROQR_SIM_ROUND_TRIPS"),
                           QStringLiteral("all=%1").arg(roundTripUs));
        return environment;
    }

private:
    QTemporaryDir folder_;
};

void cliSection(const Options& options, const ProgramFolder& program, const QString& image) {
    // Six phases of 100 ms, two polls of 200 ms while the reader leaves, 1 s before the maker mark.
    constexpr double FixedPauses = 2.0;
    std::printf(
        "\nkavroqr-cli flash of the largest image / a process making the same link calls in a bare loop;\n"
        "wall times without the update's fixed pauses (%.1f s)\n",
        FixedPauses);
    for (const int delay : options.delays) {
        const int repetitions = delay == 0 ? options.repetitions : options.delayedRepetitions;
        const QProcessEnvironment environment = program.environment(delay);
        std::vector<Cost> cli, bare;
        // An untimed first pair only without a round-trip time, as above.
        for (int i = delay == 0 ? -1 : 0; i < repetitions; ++i) {
            const Cost b = measureProcess(QStringLiteral(KAVROQR_BENCH_BAREFLASH), {program.library(), image},
                                          environment);
            const Cost c = measureProcess(program.cli(), {QStringLiteral("flash"), image}, environment);
            if (i >= 0) {
                bare.push_back(b);
                cli.push_back(c);
            }
        }
        cli = lessWall(cli, FixedPauses);
        std::printf(" round trip %d µs per call (%d runs; min / median / max%s)\n", delay, repetitions,
                    delay == 0 ? "" : "; the CPU times include what sleeping through the round trips costs");
        printRatio("kavroqr-cli flash / bare process", cli, bare);
        printExtraCpuPer("extra CPU per chunk", cli, bare, Chunks);
        printCosts("bare process", bare);
        printCosts("kavroqr-cli flash", cli);
    }
}

// Both ends at their first drawn frame (the preloaded probe ends them there).
void startupSection(const Options& options, const ProgramFolder& program) {
    std::printf(
        "\nStart-up to the first drawn frame, %s: KavroQR (its link library, INI and self-update check) /\n"
        "a minimal program with a 920 x 600 window and a label, each a process of its own\n",
        qPrintable(QGuiApplication::platformName()));
    QProcessEnvironment environment = program.environment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KAVROQR_BENCH_PROBE));
    std::vector<Cost> window, minimal;
    for (int i = -1; i < options.repetitions * 2; ++i) {
        const Cost m = measureProcess(QStringLiteral(KAVROQR_BENCH_MINIMAL_WINDOW), {}, environment);
        const Cost w = measureProcess(program.window(), {}, environment);
        if (i >= 0) {
            minimal.push_back(m);
            window.push_back(w);
        }
    }
    printRatio("KavroQR / minimal window", window, minimal);
    printCosts("minimal window", minimal);
    printCosts("KavroQR", window);
}

void commandsSection(const Options& options, const ProgramFolder& program) {
    std::printf("\nkavroqr-cli's own commands / a process that makes a QCoreApplication and ends\n");
    const QProcessEnvironment environment = program.environment();
    std::vector<Cost> help, info, bare;
    for (int i = -1; i < options.repetitions * 2; ++i) {
        const Cost b = measureProcess(QStringLiteral(KAVROQR_BENCH_CORE_APPLICATION), {}, environment);
        const Cost h = measureProcess(program.cli(), {QStringLiteral("--help")}, environment);
        const Cost n = measureProcess(program.cli(), {QStringLiteral("info")}, environment);
        if (i >= 0) {
            bare.push_back(b);
            help.push_back(h);
            info.push_back(n);
        }
    }
    printRatio("kavroqr-cli --help / bare", help, bare);
    printRatio("kavroqr-cli info / bare", info, bare);
    printCosts("bare QCoreApplication", bare);
    printCosts("kavroqr-cli --help", help);
    printCosts("kavroqr-cli info", info);
}

// The connect's link calls, bare: open, firmware name, the four blocks.
void bareConnect(const LinkFunctions& link) {
    std::array<std::uint8_t, 255> frame{}, answer{};
    std::int32_t length = 0;
    link.DeviceInitCommunicate(100, 0);
    for (std::uint8_t code : {18, 131, 130, 129, 128}) {
        frame[0] = code;
        link.ReaderTransfer(255, frame.data(), 2, answer.data(), &length, 255);
    }
}

void connectSection(const Options& options) {
    std::printf(
        "\nThe connect click on a disconnected window, and the disconnect click (its question answered)\n");
    const LinkFunctions link = sim::linkFunctions();
    auto form = serviceWindow(link);
    const auto disconnected = [&] {
        sim::reader().reset();
        form->SetDisconnectedState();
        QApplication::processEvents();
    };
    const auto connected = [&] {
        disconnected();
        form->btnConnect->click();
        QApplication::processEvents();
        if (!form->Connected())
            std::abort();
    };
    const int repetitions = options.repetitions * 10;
    const auto connects = interleave(repetitions, {{disconnected, [&] { bareConnect(link); }},
                                                   {disconnected, [&] { form->btnConnect->click(); }}});
    const auto disconnects = interleave(repetitions, {{connected, [&] { link.DeviceExitCommunicate(); }},
                                                      {connected, [&] { form->btnConnect->click(); }}});
    printCosts("connect click", connects[1]);
    printCosts("its bare link calls", connects[0]);
    printCosts("disconnect click", disconnects[1]);
    printCosts("its bare link call", disconnects[0]);
}

void memorySection() {
    std::fflush(stdout); // before the child's lines
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QStringLiteral(KAVROQR_BENCH_MEMORY), {});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        std::exit(1);
}

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (argument == QLatin1String("--repetitions")) {
            options.repetitions = std::max(3, value.toInt());
            ++i;
        } else if (argument == QLatin1String("--delayed")) {
            options.delayedRepetitions = std::max(1, value.toInt());
            ++i;
        } else if (argument == QLatin1String("--delays")) {
            options.delays.clear();
            for (const QString& delay : value.split(','))
                options.delays.push_back(delay.toInt());
            ++i;
        } else {
            options.sections << argument;
        }
    }
    return options;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const BenchFolder bench;
    const QString& image = bench.image;
    const Options options = parse(QCoreApplication::arguments().mid(1));
    std::printf(
        "KavroQR benchmarks on %s, %d repetitions (%d with a round-trip time); ratios measured / baseline\n",
        qPrintable(QGuiApplication::platformName()), options.repetitions, options.delayedRepetitions);
    if (options.runs("flash"))
        flashSection(options, image);
    const ProgramFolder program;
    if (options.runs("cli"))
        cliSection(options, program, image);
    if (options.runs("startup"))
        startupSection(options, program);
    if (options.runs("commands"))
        commandsSection(options, program);
    if (options.runs("connect"))
        connectSection(options);
    if (options.runs("memory"))
        memorySection();
    return 0;
}
