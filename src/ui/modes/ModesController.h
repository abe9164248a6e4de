#pragma once

#include "access/ModeView.h"

#include <QObject>
#include <QString>

class ReaderContext;
class WindowShell;

// The operating modes, the access passwords and their key combinations: Ctrl+Shift+Insert
// toggles the developer mode, Ctrl+Shift+F shows or hides the service page.
class TModesController : public QObject {
public:
    TModesController(ReaderContext& context, WindowShell& shell);

    void SetDeveloperMode(TModeView Value);
    // True when a key combination used the key.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // True only after "OK" with a password that is not blank; Password is the trimmed text.
    static bool InputPassword(const QString& Title, const QString& Instruction, QString& Password);

private:
    ReaderContext& context_;
    WindowShell& shell_;
};
