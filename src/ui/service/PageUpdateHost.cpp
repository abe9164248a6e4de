/*
 * Reports the firmware update on the service page: log lines go to its update log, and progress
 * and the reader wait go to its bar. waitOver_ turns true at the first progress report and then
 * stays true.
 */
#include "service/PageUpdateHost.h"

#include "service/ServicePage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

void PageUpdateHost::clearLog() {
    page_.updateLog->clear();
}

void PageUpdateHost::addLogLine(const QString& text, bool failure) {
    page_.updateLog->add(text, failure ? FailureColour : GreyText);
}

QString PageUpdateHost::lastLogLine() const {
    return page_.updateLog->lastLine();
}

void PageUpdateHost::setProgress(int percent) {
    // The first progress comes once the reader is back in its bootloader: no more waiting.
    if (!waitOver_) {
        waitOver_ = true;
        page_.endWait();
    }
    page_.showProgress(percent);
}

std::uint32_t PageUpdateHost::tickCount() {
    return std::uint32_t(QDeadlineTimer::current().deadline());
}

void PageUpdateHost::processEvents() {
    QCoreApplication::processEvents();
}

bool PageUpdateHost::waitCancelled(int millisecondsLeft) {
    if (cancelRequested_) {
        page_.endWait();
        return true;
    }
    // Rounds up, so 1001 ms left shows 2 s and 1000 ms shows 1 s.
    page_.showWait((millisecondsLeft + 999) / 1000);
    return false;
}
