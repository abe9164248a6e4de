/*
 * Each wrapper fixes a box's style and passes it to the dialogs currently installed, so a scripted
 * or test Dialogs sees every box these raise.
 */
#include "dialogs/MessageBoxes.h"

#include "dialogs/Dialogs.h"

void ShowInfo(const QString& text, const QString& title, const QString& details) {
    Dialogs::current().message(text, title, MsgStyle::Information, details);
}

void ShowError(const QString& text, const QString& title, const QString& details) {
    Dialogs::current().message(text, title, MsgStyle::Error, details);
}

void ShowWarning(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Warning);
}

int AskUser(const QString& text, const QString& title, int style, const QString& details) {
    // Any result other than Yes is reported as No, so callers see only these two results.
    return Dialogs::current().message(text, title, style, details) == MsgResult::Yes ? MsgResult::Yes
                                                                                     : MsgResult::No;
}

void ShowPlain(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Plain);
}

void ReportUnexpectedError(const QString& message) {
    ShowError(message, QStringLiteral("Ошибка!"));
}
