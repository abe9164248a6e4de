#pragma once

#include "firmware/FirmwareUpdate.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>

class CliReport;

// Ctrl+C during a flash. Before the erase the reader still holds its firmware; after it the
// reader waits in its bootloader for another update.
struct FlashInterrupted {
    bool afterErase = false;

    // Where the interruption left the reader.
    QString text() const;
};

// The update procedure's log and progress on a console: each log line as a line (and in the
// daily log), the wait for the reader as the window's countdown with the hint to replug the
// cable, and a live bar with percentage and time left on a terminal; plain lines otherwise. With
// --json only the log lines are kept, for the JSON object. A daily log that cannot be written is
// told once and does not stop the update.
class FlashProgress : public FirmwareUpdateHost {
public:
    // Where Ctrl+C may stop the update: at any step (the message says where the reader stands),
    // or only before the erase, so that an erased reader is always flashed to the end.
    enum class Stop { AnyStep, BeforeErase };

    FlashProgress(CliReport& report, std::function<void(int)> sleeper, const std::atomic<bool>* interrupted,
                  Stop stop = Stop::AnyStep);

    void clearLog() override;
    void addLogLine(const QString& text, bool failure) override;
    QString lastLogLine() const override { return lastLine_; }
    void setProgress(int percent) override;
    std::uint32_t tickCount() override;
    void sleep(int milliseconds) override;
    void processEvents() override;
    bool waitCancelled(int millisecondsLeft) override;

    // The bar line ends, so that what follows starts on a line of its own.
    void finish();
    // The erase has gone to the reader: from here on it waits in its bootloader until an update
    // goes through.
    bool erased() const { return eraseSent_; }

    // "[#####.....]  45%  осталось 0:12" for a bar Width characters wide.
    static QString barText(int percent, qint64 remainingMs, int width = 30);
    // "Ожидание считывателя: осталось 9:59", as the service page's bar shows the wait.
    static QString waitText(qint64 remainingMs);
    // Time left from the write phase so far: nothing before the first chunk went out.
    static qint64 remainingTime(int percent, qint64 writingMs);

private:
    void checkInterrupt();
    void writeDailyLog(const QString& text);
    void showHint();
    void drawBar();
    void clearBar();

    CliReport& report_;
    std::function<void(int)> sleeper_;
    const std::atomic<bool>* interrupted_;
    Stop stop_;
    QElapsedTimer clock_;
    QElapsedTimer writing_;
    QString lastLine_;
    int percent_ = -1;
    int lastPlainStep_ = -1;
    bool barShown_ = false;
    // The wait for the unplug and the bootloader: the time it may still last, -1 outside it.
    qint64 waitLeftMs_ = -1;
    QString waitShown_;
    qint64 waitMinuteShown_ = -1;
    bool hintDue_ = false;
    bool hintShown_ = false;
    bool dailyLogFailed_ = false;
    // The erase follows the first log line after the bootloader version (progress 2).
    bool versionRead_ = false;
    bool eraseSent_ = false;
    // Once the reader runs its new firmware, Ctrl+C no longer stops what follows.
    bool flashed_ = false;
};
