/*
 * Caches QLabel's height per width. The cache is cleared when a query finds the text changed, or
 * on a font or style change.
 */
#include "widgets/WrappedLabel.h"

#include <QEvent>

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

int WrappedLabel::heightForWidth(int width) const {
    if (text() != measuredText_) {
        heights_.clear();
        measuredText_ = text();
    }
    auto known = heights_.constFind(width);
    if (known == heights_.constEnd())
        known = heights_.insert(width, QLabel::heightForWidth(width));
    return *known;
}

void WrappedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        heights_.clear();
    QLabel::changeEvent(event);
}
