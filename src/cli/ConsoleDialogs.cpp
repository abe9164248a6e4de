/*
 * Answers the program's dialogs in a windowless run through the report.
 */
#include "cli/ConsoleDialogs.h"

#include "cli/CliReport.h"

int ConsoleDialogs::message(const QString& text, const QString& title, int style) {
    const int icon = style & 0xF0;
    // The icon bits decide whether the message counts as a failure, which sends it to standard
    // error.
    report_.message(text, title, icon == MsgStyle::Error || icon == MsgStyle::Warning);
    // The button bits decide the answer: YesNo gets No, anything else Ok.
    return (style & 0x0F) == MsgStyle::YesNo ? MsgResult::No : MsgResult::Ok;
}

std::optional<QString> ConsoleDialogs::password(const QString&, const QString&) {
    return std::nullopt;
}

QString ConsoleDialogs::openFile(const FileDialogRequest&) {
    return QString();
}

QString ConsoleDialogs::saveFile(const FileDialogRequest&) {
    return QString();
}
