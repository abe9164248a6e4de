#pragma once

#include "dialogs/Dialogs.h"

class CliReport;

// The dialogs of a run without a window: every box becomes a message of the report, and since
// nobody is there to answer, a question is answered No and every other dialog is cancelled.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(CliReport& report) : report_(report) {}

    int message(const QString& text, const QString& title, int style) override;
    std::optional<QString> password(const QString& title, const QString& instruction) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;

private:
    CliReport& report_;
};
