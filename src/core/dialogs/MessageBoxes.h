#pragma once

#include <QString>

// Message boxes through the dialogs in force.
void ShowInfo(const QString& text, const QString& title = QStringLiteral("Информация"),
              const QString& details = {});
void ShowError(const QString& text, const QString& title = QStringLiteral("Ошибка!"),
               const QString& details = {});
void ShowWarning(const QString& text, const QString& title = QStringLiteral("Внимание!"));
// Yes and No with the caller's style (36 or 52); returns 6 for Yes, 7 for No.
int AskUser(const QString& text, const QString& title, int style, const QString& details = {});
// The plain box: no icon, one OK button.
void ShowPlain(const QString& text, const QString& title);
// The general error box for an unexpected error; the window carries on afterwards.
void ReportUnexpectedError(const QString& message);
