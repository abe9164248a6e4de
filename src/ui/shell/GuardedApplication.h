#pragma once

#include <QApplication>

// The application object: an exception escaping any event handler ends in the general error
// box instead of ending the program.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
