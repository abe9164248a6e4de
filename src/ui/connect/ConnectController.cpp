/*
 * Drives the bottom bar's connect button. A click either asks and then disconnects, or connects,
 * records the attempt in the history and fills the window from the reader. A failed connect is
 * undone by a scope guard that sets the disconnected state when the method leaves.
 */
#include "connect/ConnectController.h"

#include "base/ScopeExit.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Report.h"
#include "history/WindowHistory.h"
#include "seams/Guarded.h"
#include "seams/WindowShell.h"
#include "widgets/BusyCursor.h"

#include <QPushButton>

namespace {
// Compared with the button's text to tell a connect click from a disconnect click.
const QString ConnectCaption = QStringLiteral("Подключиться");
} // namespace

TConnectController::TConnectController(ReaderContext& context, WindowShell& shell, QPushButton& btnConnect)
    : context_(context), shell_(shell), btnConnect_(btnConnect) {
    connect(&btnConnect_, &QPushButton::clicked, this, Guarded([this] { btnConnectClick(); }));
}

Outcome TConnectController::btnConnectClick() {
    // While another operation runs, the click changes nothing and returns a quiet busy outcome.
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    if (btnConnect_.text() != ConnectCaption) {
        if (AskUser(QStringLiteral("Отключиться от считывателя?"), QStringLiteral("Утилита настройки"),
                    MsgStyle::AskQuestion) == MsgResult::Yes)
            shell_.SetDisconnectedState();
        return Outcome::Success();
    }

    // A half-made connection is not kept, whatever happens: the link closes, the record goes.
    ScopeExit disconnect([this] { shell_.SetDisconnectedState(); });
    BusyCursor busy;
    WindowHistory history(HistoryOperation::Connect, nullptr);
    const Outcome connected = context_.Connect();
    // The attempt goes into the history with its outcome and the reader record before any box is
    // shown, whether it failed or not.
    history.commit(connected, context_.QRReader());
    if (!connected) {
        // The box first, then the normal cursor, then the disconnected window.
        Reported(connected);
        busy.restore();
        return connected;
    }
    shell_.FillControlsFromReader(BlockGroup::All, true);
    shell_.ShowConnectedState();
    // Releasing the guard keeps the connection. Without this, the end of the scope would
    // disconnect right after a successful connect.
    disconnect.release();
    return connected;
}
