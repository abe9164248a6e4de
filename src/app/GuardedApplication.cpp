/*
 * Delivers every Qt event inside RunGuarded and returns whether the receiver handled it.
 */
#include "app/GuardedApplication.h"

#include "app/Guarded.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
