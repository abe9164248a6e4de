#pragma once

#include <QWidget>
#include <functional>

// A page of a page set whose controls are built just before it first shows, or earlier when a
// feature needs them: a technician who never opens a page does not wait for it at start-up.
// The page set shows a page through the page's own show (a switch, a tab made visible), so the
// controls are built before the page and they become visible.
class LazyPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // What builds the page's controls; it runs at most once. None: the page builds nothing.
    void setBuilder(std::function<void()> builder) { builder_ = std::move(builder); }
    void setVisible(bool visible) override;

private:
    std::function<void()> builder_;
};
