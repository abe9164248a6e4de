// Preloaded into a Qt program (LD_PRELOAD), ends it once its first window has been drawn, so that
// the time from the program's start to its first frame can be taken from outside, the same way
// for any program and without a line of the measured program's own code. The process ends with
// _exit(0): tearing the window down is not part of a start.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <unistd.h>

// Qt's table of hooks for tools (QtCore exports it); the start-up hook runs when the application
// object is made.
extern quintptr qtHookData[];

namespace {
constexpr int StartupHook = 5;

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window draws its first frame while it handles its first expose; the queued call
        // runs right after that.
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed() && !ending_) {
            ending_ = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { _exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool ending_ = false;
};

void watchFirstFrame() {
    static FirstFrame probe;
    QCoreApplication::instance()->installEventFilter(&probe);
}

[[gnu::constructor]] void install() {
    qtHookData[StartupHook] = reinterpret_cast<quintptr>(&watchFirstFrame);
}
} // namespace
