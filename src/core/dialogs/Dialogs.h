#pragma once

#include <QString>
#include <optional>

// Message box styles as the Windows message box call takes them (icon and buttons added).
namespace MsgStyle {
inline constexpr int Plain = 0;
inline constexpr int YesNo = 4;
inline constexpr int Error = 16;
inline constexpr int Question = 32;
inline constexpr int Warning = 48;
inline constexpr int Information = 64;
inline constexpr int AskQuestion = YesNo + Question; // 36
inline constexpr int AskWarning = YesNo + Warning;   // 52
} // namespace MsgStyle

// The pressed button.
namespace MsgResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgResult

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
    // Returns the pressed button (MsgResult).
    virtual int message(const QString& text, const QString& title, int style) = 0;
    // The text as typed, or nothing when the dialog was cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& instruction) = 0;
    // The chosen path, or an empty text when cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;

    // The dialogs in force; the owner installs them and removes them (nullptr) before it dies.
    static Dialogs& current();
    static void install(Dialogs* dialogs);
};
