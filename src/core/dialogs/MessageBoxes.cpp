#include "dialogs/MessageBoxes.h"

#include "dialogs/Dialogs.h"

void ShowInfo(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Information);
}

void ShowError(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Error);
}

void ShowWarning(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Warning);
}

int AskUser(const QString& text, const QString& title, int style) {
    return Dialogs::current().message(text, title, style) == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
}

void ShowPlain(const QString& text, const QString& title) {
    Dialogs::current().message(text, title, MsgStyle::Plain);
}

void ReportUnexpectedError(const QString& message) {
    ShowError(message, QStringLiteral("Ошибка!"));
}
