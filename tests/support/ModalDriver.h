#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Acts on the next modal window from inside its own event loop, as a person would: arm it, then
// call the code that opens the window and waits in exec(). The action looks at the window and
// closes it; a window the action leaves open is closed with a failure so that no test hangs.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    // True once a modal window appeared and the action ran on it.
    bool acted() const { return acted_; }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!acted_) {
            // Keys go to the active window: wait until the window system made it so.
            if (!modal->isActiveWindow() && ++ticksWaitingForActivation_ < 1000)
                return;
            acted_ = true;
            act_(modal);
            return;
        }
        if (++ticksLeftOpen_ == 200) {
            ADD_FAILURE() << "the modal window stayed open after the action";
            modal->hide();
        }
    }

    std::function<void(QWidget*)> act_;
    QTimer timer_;
    bool acted_ = false;
    int ticksWaitingForActivation_ = 0;
    int ticksLeftOpen_ = 0;
};
