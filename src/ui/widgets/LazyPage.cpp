#include "widgets/LazyPage.h"

void LazyPage::setVisible(bool visible) {
    if (visible && builder_) {
        // Moved out first: building may show the page again.
        const std::function<void()> build = std::move(builder_);
        builder_ = nullptr;
        build();
    }
    QWidget::setVisible(visible);
}
