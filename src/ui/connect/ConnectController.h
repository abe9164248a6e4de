#pragma once

#include "base/Outcome.h"

#include <QObject>

class QPushButton;
class ReaderContext;
class WindowShell;

// Connecting to a reader and disconnecting from it: the connect button of the bottom bar.
class TConnectController : public QObject {
public:
    TConnectController(ReaderContext& context, WindowShell& shell, QPushButton& btnConnect);

    // The caption decides: "Подключиться" connects, anything else asks and disconnects. The
    // outcome of a connect (its box has been shown); a disconnect always succeeds.
    Outcome btnConnectClick();

private:
    ReaderContext& context_;
    WindowShell& shell_;
    QPushButton& btnConnect_;
};
