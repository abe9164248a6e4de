#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

// Shows a widget's changes at most once per frame of its screen. A change that comes while the
// last showing is less than a frame ago waits for the next frame, and every change that comes
// meanwhile joins it: a burst (an update writes about a hundred log lines within milliseconds
// when the reader answers at once) is drawn a few times, not once per change. Nothing is
// dropped, and pending messages are processed as before: only the showing waits.
class FramePacer : public QObject {
public:
    // show puts what was held back into the widget, whose screen sets the pace; the pacer belongs
    // to owner, which holds what show uses.
    FramePacer(QWidget& widget, std::function<void()> show, QObject* owner);

    // Something waits to be shown: now when the last showing is a frame ago, otherwise with the
    // next frame.
    void changed();
    // What waits is shown now.
    void showNow();
    // Something waits for the next frame.
    bool waiting() const { return frame_.isActive(); }

private:
    int frameMilliseconds() const;

    QWidget& widget_;
    std::function<void()> show_;
    QElapsedTimer shown_;
    QTimer frame_;
};
