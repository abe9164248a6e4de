/*
 * Paces a widget's drawing by storing its last drawing time, from one shared clock, in a dynamic
 * property. Inside the interval it turns updates off and arms one timer that clears the property,
 * runs beforeDrawing and turns updates on.
 */
#include "widgets/RepaintThrottle.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {
constexpr qint64 RepaintInterval = 40;
const char* const LastRepaint = "kavroqrLastRepaint";
} // namespace

bool ThrottleRepaint(QWidget* widget, const std::function<void()>& beforeDrawing) {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    const QVariant last = widget->property(LastRepaint);
    if (!last.isValid() || now - last.toLongLong() >= RepaintInterval) {
        widget->setProperty(LastRepaint, now);
        widget->setUpdatesEnabled(true);
        return true;
    }
    // Updates already off means a timer is armed, so no second one is started.
    if (widget->updatesEnabled()) {
        widget->setUpdatesEnabled(false);
        QTimer::singleShot(RepaintInterval, widget, [widget, beforeDrawing] {
            // Cleared, so the next call after this drawing draws at once.
            widget->setProperty(LastRepaint, QVariant());
            if (beforeDrawing)
                beforeDrawing();
            widget->setUpdatesEnabled(true);
        });
    }
    return false;
}
