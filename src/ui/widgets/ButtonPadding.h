#pragma once

#include <QAbstractButton>
#include <algorithm>

// Room around a button's text: the style's own size leaves a long caption touching the edges.
inline void PadButtonText(QAbstractButton* button, int minimumWidth = 0) {
    constexpr int Padding = 12; // on each side, beyond the style's own margin
    button->setMinimumWidth(std::max(minimumWidth, button->sizeHint().width() + 2 * Padding));
}
