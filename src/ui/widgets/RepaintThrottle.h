#pragma once

#include <functional>

class QWidget;

// A widget that changes in a burst (the update's log and progress bar) is drawn at most every
// 40 ms; the changes in between appear with the next drawing. Pending messages are processed as
// before: only the drawing waits. True when the widget draws now; otherwise beforeDrawing (when
// given) runs once, just before the held-back drawing.
bool ThrottleRepaint(QWidget* widget, const std::function<void()>& beforeDrawing = nullptr);
