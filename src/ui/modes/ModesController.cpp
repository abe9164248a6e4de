/*
 * Handles the window's two mode key combinations through the shared reader context and the window
 * shell. FormKeyDown tells the service combination from the mode combination. The service
 * combination shows or hides the service page behind a password. The mode combination toggles the
 * developer mode through SetDeveloperMode and then refreshes the caption and the disconnected
 * state. The mode is held in the context, so every check reads it from there.
 */
#include "modes/ModesController.h"

#include "access/Passwords.h"
#include "base/ReaderText.h"
#include "base/ScopeExit.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "log/DailyLog.h"
#include "seams/WindowShell.h"

namespace {
const QString DeveloperSuffix = QStringLiteral(" - (режим отладки)");
// No dialog and no box after a connect attempt; the technician still learns why nothing opened.
const QString DeveloperModeTooLate = QStringLiteral("Режим отладки доступен только до первого подключения");

// Only Control and Shift are tested, so a press that also holds Alt still counts.
bool ctrlShiftHeld(Qt::KeyboardModifiers Shift) {
    return Shift.testFlag(Qt::ControlModifier) && Shift.testFlag(Qt::ShiftModifier);
}
} // namespace

TModesController::TModesController(ReaderContext& context, WindowShell& shell)
    : context_(context), shell_(shell) {}

bool TModesController::InputPassword(const QString& Title, const QString& Instruction, QString& Password) {
    const std::optional<QString> typed = Dialogs::current().password(Title, Instruction);
    Password = typed ? TrimControl(*typed) : QString();
    return typed && !Password.isEmpty();
}

void TModesController::SetDeveloperMode(TModeView Value) {
    const TModeView mode = context_.DeveloperMode();
    if (Value == mode)
        return;
    // Confirmation is asked only when the current mode is the developer mode; answering No keeps
    // it.
    if (Value == modeSimple) {
        if (mode == modeDeveloper &&
            AskUser(QStringLiteral("Завершить режим отладки?"), QStringLiteral("Подтверждение"),
                    MsgStyle::AskQuestion) != MsgResult::Yes)
            return;
        WriteLogFileLine(QStringLiteral("Режим отладки выключен"));
        context_.SetDeveloperMode(modeSimple);
        return;
    }
    // When the context refuses the developer mode, the refusal is logged and shown as a hint, and
    // no password is asked.
    if (!context_.DeveloperModeAllowed()) {
        WriteLogFileLine(DeveloperModeTooLate);
        shell_.ShowHint(DeveloperModeTooLate);
        return;
    }
    QString password;
    if (!InputPassword(QStringLiteral("Режим отладки"), QStringLiteral("Пароль"), password))
        return;
    if (!PasswordMatches(TAccess::Developer, password))
        return;
    // The context may still refuse the switch; then no message is shown and nothing is logged.
    if (!context_.SetDeveloperMode(modeDeveloper))
        return;
    ShowInfo(QStringLiteral("Режим отладки включен!"), QStringLiteral("Информация"));
    WriteLogFileLine(QStringLiteral("Режим отладки включен"));
}

bool TModesController::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    using Page = WindowShell::Page;
    const bool serviceKey = ctrlShiftHeld(Shift) && Key == Qt::Key_F;
    const bool modeKey = ctrlShiftHeld(Shift) && Key == Qt::Key_Insert;
    // Any other key is left to the rest of the window.
    if (!serviceKey && !modeKey)
        return false;
    // A running operation (a firmware update above all) must not be disconnected or left, and
    // no password dialog opens inside its waits: both combinations wait.
    if (context_.OperationRunning())
        return true;

    if (serviceKey) {
        // A visible service page hides on a second press without asking for the password.
        if (shell_.TabVisible(Page::Service)) {
            shell_.SetTabVisible(Page::Service, false);
        } else {
            QString password;
            if (InputPassword(QStringLiteral("Обслуживание"), QStringLiteral("Пароль"), password) &&
                PasswordMatches(TAccess::Service, password))
                shell_.SetTabVisible(Page::Service, true);
        }
        // Also reached after a wrong or cancelled password, so the window does not stay on the
        // hidden service page.
        if (!shell_.TabVisible(Page::Service))
            shell_.SetCurrentPage(Page::Config);
        return true;
    }

    // Whatever came of the switch, even an error, the window shows the mode now in force.
    ScopeExit applyMode([this] {
        // Read after the attempt, so a cancelled or refused switch still shows the old mode in the
        // caption.
        shell_.UpdateCaption(context_.DeveloperMode() == modeDeveloper ? DeveloperSuffix : QString());
        shell_.SetDisconnectedState();
    });
    SetDeveloperMode(context_.DeveloperMode() == modeSimple ? modeDeveloper : modeSimple);
    return true;
}
