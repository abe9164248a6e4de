#pragma once

#include <QScreen>
#include <QWidget>

// The room a window has on the screen of the given widget: the screen less its panels and a
// title bar. A window that asks for more would open with its edges off the screen.
inline QSize ScreenRoom(const QWidget& widget) {
    return widget.screen()->availableGeometry().size() - QSize(0, 32);
}
