#pragma once

#include <QWidget>

// Holds back a widget's drawing for a scope: steps that process pending messages in between
// (each group of tab settings does) leave the widget drawn once, as the last step leaves it,
// instead of at every step on the way. Messages are processed all the same.
class HeldDrawing {
public:
    explicit HeldDrawing(QWidget& widget) : widget_(widget), held_(widget.updatesEnabled()) {
        if (held_)
            widget_.setUpdatesEnabled(false);
    }
    ~HeldDrawing() {
        if (held_)
            widget_.setUpdatesEnabled(true);
    }
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

private:
    QWidget& widget_;
    const bool held_;
};
