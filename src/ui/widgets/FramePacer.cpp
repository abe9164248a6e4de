/*
 * Shows a widget's changes at most once per screen frame through a single-shot precise timer;
 * showNow cancels any wait and restarts the last-showing clock.
 */
#include "widgets/FramePacer.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

FramePacer::FramePacer(QWidget& widget, std::function<void()> show, QObject* owner)
    : QObject(owner), widget_(widget), show_(std::move(show)) {
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, [this] { showNow(); });
}

void FramePacer::changed() {
    if (frame_.isActive())
        return; // joins the frame that waits
    const int frame = frameMilliseconds();
    if (!shown_.isValid() || shown_.elapsed() >= frame) {
        showNow();
        return;
    }
    // Waits only the rest of the frame: a showing 4 ms ago with a 16 ms frame waits 12 ms.
    frame_.start(frame - int(shown_.elapsed()));
}

void FramePacer::showNow() {
    frame_.stop();
    shown_.start();
    show_();
}

int FramePacer::frameMilliseconds() const {
    const QScreen* screen = widget_.screen();
    // No screen, or a rate under 1 Hz, falls back to 60, a 16 ms frame.
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return std::max(1, int(1000 / rate));
}
