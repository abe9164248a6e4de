#include "dialogs/Dialogs.h"

#include "dialogs/ScriptedDialogs.h"
#include "log/DailyLog.h"

#include <exception>

namespace {
Dialogs* installed = nullptr;

// Errors and warnings with their OK button; a question with the warning icon asks, it reports
// nothing.
bool isFailureBox(int style) {
    const int icon = style & 0xF0;
    return (style & 0xF) != MsgStyle::YesNo && (icon == MsgStyle::Error || icon == MsgStyle::Warning);
}

void logFailureBox(const QString& text, const QString& title) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    try {
        WriteLogFileLine(u'[' + title + QStringLiteral("] ") + line);
    } catch (const std::exception&) {
        // The box matters more than its copy in the log.
    }
}
} // namespace

int Dialogs::message(const QString& text, const QString& title, int style, const QString& details) {
    if (isFailureBox(style))
        logFailureBox(text, title);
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
