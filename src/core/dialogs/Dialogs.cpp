#include "dialogs/Dialogs.h"

#include "dialogs/ScriptedDialogs.h"
#include "log/DailyLog.h"

namespace {
Dialogs* installed = nullptr;

// Errors and warnings with their OK button; a question with the warning icon asks, it reports
// nothing.
bool isFailureBox(int style) {
    const int icon = style & 0xF0;
    return (style & 0xF) != MsgStyle::YesNo && (icon == MsgStyle::Error || icon == MsgStyle::Warning);
}
} // namespace

int Dialogs::message(const QString& text, const QString& title, int style, const QString& details) {
    if (isFailureBox(style))
        WriteBoxLogLine(title, text);
    return showMessage(text, title, style, details);
}

Dialogs& Dialogs::current() {
    // Before any owner installed its dialogs (early start-up, tools) nobody can answer: the
    // script with no answers stands in, so questions get Yes and other dialogs are cancelled.
    static ScriptedDialogs fallback;
    return installed ? *installed : fallback;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs;
}
