/*
 * Runs each event delivery through RunGuarded and returns whether QApplication::notify handled it.
 */
#include "shell/GuardedApplication.h"

#include "seams/Guarded.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
