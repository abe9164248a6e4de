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

QString FlashInterrupted::text() const {
    return afterErase ? QStringLiteral("Обновление прервано после удаления старой прошивки: считыватель "
                                       "ждёт в режиме обновления (загрузчике) новой прошивки. Повторите "
                                       "обновление.")
                      : QStringLiteral("Обновление прервано до удаления старой прошивки: прошивка "
                                       "считывателя не изменена.");
}

void FlashProgress::addLogLine(const QString& text, bool /*failure*/) {
    checkInterrupt();
    if (versionRead_)
        eraseSent_ = true;
    clearBar();
    report_.logLine(text);
    lastLine_ = text;
    writeDailyLog(text);
    if (hintDue_)
        showHint();
    drawBar();
}

// A flash that stopped for its log would leave the reader without firmware after the erase.
void FlashProgress::writeDailyLog(const QString& text) {
    try {
        WriteLogFileLine(text);
    } catch (const ELogFileError& e) {
        if (dailyLogFailed_)
            return;
        dailyLogFailed_ = true;
        report_.message(QStringLiteral("Журнал обновления не записывается в файл: ") + e.message() +
                            QStringLiteral(". Обновление продолжается."),
                        QStringLiteral("Внимание!"), true);
    }
}

bool FlashProgress::waitCancelled(int millisecondsLeft) {
    waitLeftMs_ = millisecondsLeft;
    if (report_.json())
        return false;
    if (!hintShown_) {
        hintDue_ = true;
        // The wait for the bootloader has logged its line already; the wait for the unplug
        // logs its line right after this poll.
        if (!lastLine_.isEmpty())
            showHint();
    }
    // The countdown follows the wait's first log line.
    if (lastLine_.isEmpty())
        return false;
    if (report_.streams().terminal) {
        drawBar();
        return false;
    }
    // A plain line when the wait starts and at every whole minute it counts down to.
    const qint64 minute = ((waitLeftMs_ + 999) / 1000 + 59) / 60;
    if (minute != waitMinuteShown_) {
        waitMinuteShown_ = minute;
        report_.line(waitText(waitLeftMs_));
    }
    return false;
}

void FlashProgress::showHint() {
    hintDue_ = false;
    hintShown_ = true;
    clearBar();
    report_.line(QStringLiteral("Отсоедините USB кабель от считывателя и подключите его снова."));
}

void FlashProgress::setProgress(int percent) {
    checkInterrupt();
    // The first progress comes once the bootloader answers: the wait is over.
    waitLeftMs_ = -1;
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

QString FlashProgress::waitText(qint64 remainingMs) {
    return QStringLiteral("Ожидание считывателя: осталось ") + minutesAndSeconds(remainingMs);
}

QString FlashProgress::barText(int percent, qint64 remainingMs, int width) {
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return QStringLiteral("[%1%2] %3%  осталось %4")
        .arg(QString(filled, u'#'), QString(width - filled, u'.'))
        .arg(percent, 3)
        .arg(remainingMs < 0 ? QStringLiteral("--:--") : minutesAndSeconds(remainingMs));
}

void FlashProgress::drawBar() {
    if (report_.json() || !report_.streams().terminal)
        return;
    QString text;
    if (waitLeftMs_ >= 0) {
        // Redrawn only when the seconds change, not at every poll; the line is erased first, since
        // "9:59" is shorter than "10:00".
        text = waitText(waitLeftMs_);
        if (barShown_ && text == waitShown_)
            return;
        waitShown_ = text;
        text.prepend(QStringLiteral("\x1b[2K"));
    } else if (percent_ >= 0) {
        text = barText(percent_, remainingTime(percent_, writing_.isValid() ? writing_.elapsed() : 0));
    } else {
        return;
    }
    report_.raw("\r" + text.toUtf8());
    barShown_ = true;
}

void FlashProgress::clearBar() {
    if (!barShown_)
        return;
    // Back to the start of the line and erase it, so that a log line takes its place.
    report_.raw("\r\x1b[2K");
    barShown_ = false;
}
