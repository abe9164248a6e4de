// Benchmarks that print ratios measured in one run: each measure and its baseline run
// interleaved, several repetitions, minimum and median of the ratio.
//     kavroqr_bench [repetitions]   flash (through the service page's host, through a host that only
//                                   keeps the daily log, and the whole click), start-up and connect
//                                   ratios, then the peak memory
// Start-up and memory run in child processes of the same executable, each started afresh:
//     kavroqr_bench program-start | window-start
//     kavroqr_bench_memory memory <image>   (the same program counting its heap)
#include "FirmwareImage.h"
#include "VirtualReader.h"
#include "about/AboutController.h"
#include "base/AppPaths.h"
#include "base/Processes.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ScriptedDialogs.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "service/FirmwareController.h"
#include "service/PageUpdateHost.h"
#include "service/ServicePage.h"
#include "shell/MainForm.h"
#include "shell/QtDialogs.h"
#ifdef KAVROQR_BENCH_HEAP
#include "HeapCounter.h"
#endif
#include "reader/ReaderLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs measure and baseline alternately and prints the ratio's minimum and median.
void compare(const char* name, int repetitions, const std::function<void()>& measure,
             const std::function<void()>& baseline) {
    std::vector<double> ratios, measured, base;
    for (int i = 0; i < repetitions; ++i) {
        const double b = seconds(baseline);
        const double m = seconds(measure);
        base.push_back(b);
        measured.push_back(m);
        ratios.push_back(m / b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(measured.begin(), measured.end());
    std::sort(base.begin(), base.end());
    const auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
    std::printf("%-10s ratio min %5.2f median %5.2f   (%.2f ms against %.3f ms, medians)\n", name,
                ratios.front(), median(ratios), median(measured) * 1e3, median(base) * 1e3);
    std::fflush(stdout);
}

// The largest image the bootloader takes.
QByteArray largestImage() {
    return sim::firmware::makeSampleImage(QStringLiteral("Kavro-QR-VKE-1.1.0"),
                                          int(FirmwareUpdate::MaxImageSize));
}

// A fresh virtual reader that comes back in its bootloader at the first poll.
void freshReader() {
    sim::reader().reset();
    sim::reader().replugPolls = 0;
}

// The same library calls as the update, in a bare loop.
void bareFlash(const LinkFunctions& link, QByteArray& image) {
    freshReader();
    link.DeviceInitCommunicate(100, 0);
    while (link.DeviceInitCommunicate(100, 0) == 0) {
    }
    while (link.USBHidInitCommunicate() != 0) {
    }
    std::array<std::uint8_t, 255> text{}, length{};
    link.GetBootladerVersion(0, text.data(), length.data(), 255);
    link.EarseFlashApp(0);
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    const auto size = std::int32_t(image.size());
    for (std::int32_t offset = 0; offset < size; offset += FirmwareUpdate::ChunkLength)
        link.WriteFlash(0, offset, bytes + offset,
                        std::uint8_t(std::min(FirmwareUpdate::ChunkLength, size - offset)));
    link.CheckBootloader(0, 0, size, link.GetSumCheck(bytes, size, size));
    link.SwitchApp(0);
}

// The window with its service page in front, waits that only process pending messages.
std::unique_ptr<TMainForm> serviceWindow() {
    auto form = std::make_unique<TMainForm>(std::make_unique<ReaderLink>(sim::linkFunctions()));
    form->show();
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
    form->PagerMain->setCurrentWidget(form->tsService);
    form->firmware().Sleep = [](int) { QApplication::processEvents(); };
    QApplication::processEvents();
    return form;
}

// The update procedure on the service page's log and progress bar, as the click runs it.
void hostFlash(TMainForm& form, const QString& fileName) {
    freshReader();
    const bool notCancelled = false;
    PageUpdateHost host(form.firmware().view(), form.firmware().Sleep, notCancelled);
    Outcome makerMark;
    if (!form.context().Flash(form.context().BeginOperation(), fileName, host, makerMark))
        std::abort();
    form.firmware().view().updateLog->flush();
}

// What every update must do beside the library calls, without a screen: read the image, and
// for each log line take the time, process pending messages and append the line to the daily
// log file. No host can be faster; the page's figure is judged against it.
class LogFileOnlyHost : public FirmwareUpdateHost {
public:
    void clearLog() override { last_.clear(); }
    void addLogLine(const QString& text, bool) override {
        last_ = text;
        QApplication::processEvents();
        WriteLogFileLine(text);
    }
    QString lastLogLine() const override { return last_; }
    void setProgress(int) override {}
    std::uint32_t tickCount() override { return 0; }
    void sleep(int) override { QApplication::processEvents(); }
    void processEvents() override { QApplication::processEvents(); }

private:
    QString last_;
};

void floorFlash(TMainForm& form, const QString& fileName) {
    freshReader();
    LogFileOnlyHost host;
    Outcome makerMark;
    if (!form.context().Flash(form.context().BeginOperation(), fileName, host, makerMark))
        std::abort();
}

// The whole click: the page's state before and after, the boxes and the disconnected window.
void pageFlash(TMainForm& form, const QString& fileName) {
    freshReader();
    form.firmware().SetUpdateFileName(fileName);
    form.firmware().btnUpdateFirmwareClick();
}

QString writeImage(const QString& folder) {
    const QString fileName = folder + QStringLiteral("/largest.bin");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(largestImage()) != FirmwareUpdate::MaxImageSize)
        std::abort();
    return fileName;
}

int ratios(int repetitions, const QString& folder) {
    const QString image = writeImage(folder);
    QByteArray bare = largestImage();
    const LinkFunctions link = sim::linkFunctions();
    {
        auto form = serviceWindow();
        compare(
            "flash", repetitions, [&] { hostFlash(*form, image); }, [&] { bareFlash(link, bare); });
        compare(
            "floor", repetitions, [&] { floorFlash(*form, image); }, [&] { bareFlash(link, bare); });
        compare(
            "click", repetitions, [&] { pageFlash(*form, image); }, [&] { bareFlash(link, bare); });
    }

    // Each start-up is a process of its own, from its start until its window is shown.
    const auto start = [](const char* what) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(what)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            std::abort();
    };
    compare(
        "start-up", repetitions, [&] { start("program-start"); }, [&] { start("window-start"); });

    auto form = serviceWindow();
    compare(
        "connect", repetitions * 10,
        [&] {
            sim::reader().reset();
            form->btnConnect->click();
            form->SetDisconnectedState();
        },
        [&] {
            sim::reader().reset();
            std::array<std::uint8_t, 255> frame{}, answer{};
            std::int32_t length = 0;
            link.DeviceInitCommunicate(100, 0);
            for (std::uint8_t code : {18, 131, 129, 130, 128}) {
                frame[0] = code;
                link.ReaderTransfer(255, frame.data(), 2, answer.data(), &length, 255);
            }
            link.DeviceExitCommunicate();
        });
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kavroqr_bench_memory"),
                {QStringLiteral("memory"), image});
    return child.waitForFinished(600000) && child.exitCode() == 0 ? 0 : 1;
}

// Start-up ends with the window drawn: the process leaves there, so that neither figure counts
// tearing its window down.
[[noreturn]] void windowShown() {
    QApplication::processEvents();
    std::fflush(stdout);
    std::_Exit(0);
}

// What the program does from its start to its shown window, on the virtual reader.
int programStart() {
    QTranslator translator;
    if (QtDialogs::loadButtonTexts(translator))
        QCoreApplication::installTranslator(&translator);
    if (CountProcesses(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) >= 3)
        return 1; // the parent and this one
    TMainForm form(std::make_unique<ReaderLink>(sim::linkFunctions()));
    form.about().CreateAboutWindow();
    form.show();
    windowShown();
}

// A minimal Qt Widgets window.
[[noreturn]] void windowStart() {
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("KavroQR"), &window));
    window.show();
    windowShown();
}

#ifdef KAVROQR_BENCH_HEAP
// The peak heap of one flash of the image file through the service page, over what was in use
// before it.
int memory(const QString& image) {
    auto form = serviceWindow();
    const long long before = HeapCounter::startPeak();
    pageFlash(*form, image);
    if (sim::reader().image.size() != FirmwareUpdate::MaxImageSize)
        return 1; // the flash did not run
    const long long grown = HeapCounter::peakBytes() - before;
    std::printf("memory     peak +%.2f x the image (%lld KiB over the %lld KiB in use before the flash)\n",
                double(grown) / double(FirmwareUpdate::MaxImageSize), grown / 1024, before / 1024);
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    AppPaths::setProgramDir(folder.path());
    ScriptedDialogs dialogs;
    Dialogs::install(&dialogs);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int result = 0;
    if (mode == QLatin1String("program-start"))
        result = programStart();
    else if (mode == QLatin1String("window-start"))
        windowStart();
#ifdef KAVROQR_BENCH_HEAP
    else if (mode == QLatin1String("memory") && argc > 2)
        result = memory(QString::fromLocal8Bit(argv[2]));
#endif
    else
        result = ratios(std::max(3, mode.toInt()), folder.path());
    Dialogs::install(nullptr);
    return result;
}
