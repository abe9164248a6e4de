#include "cli/FlashProgress.h"

#include "cli/CliReport.h"
#include "log/DailyLog.h"

#include <QIODevice>
#include <algorithm>

namespace {
// The write phase runs from 5 % to 95 %.
constexpr int WriteStart = 5;
constexpr int PlainStep = 10;

QString minutesAndSeconds(qint64 ms) {
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

FlashProgress::FlashProgress(CliReport& report, std::function<void(int)> sleeper,
                             const std::atomic<bool>* interrupted, Stop stop)
    : report_(report), sleeper_(std::move(sleeper)), interrupted_(interrupted), stop_(stop) {
    clock_.start();
}

void FlashProgress::clearLog() {
    lastLine_.clear();
}

void FlashProgress::addLogLine(const QString& text, bool /*failure*/) {
    checkInterrupt();
    if (versionRead_)
        eraseSent_ = true;
    clearBar();
    report_.logLine(text);
    lastLine_ = text;
    WriteLogFileLine(text);
    drawBar();
}

void FlashProgress::setProgress(int percent) {
    checkInterrupt();
    if (percent == 2)
        versionRead_ = true;
    if (percent == 100)
        flashed_ = true;
    if (percent >= WriteStart && !writing_.isValid())
        writing_.start();
    if (percent == percent_)
        return;
    percent_ = percent;
    if (report_.json())
        return;
    if (report_.streams().terminal) {
        drawBar();
    } else if (percent / PlainStep != lastPlainStep_) {
        lastPlainStep_ = percent / PlainStep;
        const qint64 left = remainingTime(percent, writing_.isValid() ? writing_.elapsed() : 0);
        report_.line(
            left < 0
                ? QStringLiteral("Выполнено %1%").arg(percent)
                : QStringLiteral("Выполнено %1%, осталось %2").arg(percent).arg(minutesAndSeconds(left)));
    }
}

std::uint32_t FlashProgress::tickCount() {
    return std::uint32_t(clock_.elapsed());
}

void FlashProgress::sleep(int milliseconds) {
    checkInterrupt();
    sleeper_(milliseconds);
    checkInterrupt();
}

void FlashProgress::processEvents() {
    checkInterrupt();
}

void FlashProgress::finish() {
    clearBar();
}

void FlashProgress::checkInterrupt() {
    if (stop_ == Stop::BeforeErase && eraseSent_)
        return;
    if (!flashed_ && interrupted_ && interrupted_->load())
        throw FlashInterrupted{eraseSent_};
}

qint64 FlashProgress::remainingTime(int percent, qint64 writingMs) {
    if (percent <= WriteStart || writingMs <= 0)
        return -1;
    return writingMs * (100 - percent) / (percent - WriteStart);
}

QString FlashProgress::barText(int percent, qint64 remainingMs, int width) {
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return QStringLiteral("[%1%2] %3%  осталось %4")
        .arg(QString(filled, u'#'), QString(width - filled, u'.'))
        .arg(percent, 3)
        .arg(remainingMs < 0 ? QStringLiteral("--:--") : minutesAndSeconds(remainingMs));
}

void FlashProgress::drawBar() {
    if (report_.json() || !report_.streams().terminal || percent_ < 0)
        return;
    const qint64 left = remainingTime(percent_, writing_.isValid() ? writing_.elapsed() : 0);
    report_.raw("\r" + barText(percent_, left).toUtf8());
    barShown_ = true;
}

void FlashProgress::clearBar() {
    if (!barShown_)
        return;
    // Back to the start of the line and erase it, so that a log line takes its place.
    report_.raw("\r\x1b[2K");
    barShown_ = false;
}
