#pragma once

#include "base/MessageStyle.h"

#include <QString>
#include <optional>

struct FileDialogRequest {
    QString folder;   // start folder
    QString filter;   // "Description (*.ext)|*.ext" pairs, empty for none
    QString proposed; // proposed file name, may be empty
};

// Every modal dialog of the program goes through this seam: Qt boxes on screen, a recording
// script for unattended runs, an in-memory script in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the pressed button (MsgResult). The detailed text, when
    // there is one, stays folded under the text until the user opens it. An error or warning
    // box also leaves one line in the day's log, so that the log tells what the user saw.
    int message(const QString& text, const QString& title, int style, const QString& details = {});
    // The text as typed, or nothing when the dialog was cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& instruction) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;

    // The dialogs in force; the owner installs them and removes them (nullptr) before it dies.
    static Dialogs& current();
    static void install(Dialogs* dialogs);

protected:
    virtual int showMessage(const QString& text, const QString& title, int style, const QString& details) = 0;
};
