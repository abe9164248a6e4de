#pragma once

#include "base/MessageStyle.h"

#include <QString>

// What kind of failure ended an operation, so that callers (the window, a script) can tell
// them apart.
enum class FailureKind {
    None,
    NoReader,     // the link did not open or the reader was not admitted
    Reader,       // an exchange with the reader failed
    Input,        // a file or text could not be used
    Busy,         // another operation holds the reader
    Cancelled,    // the user or the caller called it off
    Verification, // the reader took a write but, read back, holds other values
};

// The result of a core operation: success, or the box that tells the user why not. Core code
// never shows it; the caller decides whether a box appears.
struct Outcome {
    FailureKind kind = FailureKind::None;
    QString text;                // empty for a failure that has nothing to say
    QString title;               // "Ошибка!" or "Внимание!"
    int style = MsgStyle::Plain; // the Windows message box style of the box
    // The box's detailed text: what exactly was refused, or the failing step's own text under
    // the command's (the command line shows it before the text).
    QString details = {};

    bool ok() const { return kind == FailureKind::None; }
    explicit operator bool() const { return ok(); }

    static Outcome Success() { return {}; }
    static Outcome Error(FailureKind kind, const QString& text) {
        return {kind, text, QStringLiteral("Ошибка!"), MsgStyle::Error, {}};
    }
    static Outcome Warning(FailureKind kind, const QString& text) {
        return {kind, text, QStringLiteral("Внимание!"), MsgStyle::Warning, {}};
    }
    // A failure whose box has already been given, or that has none.
    static Outcome Quiet(FailureKind kind) { return {kind, QString(), QString(), MsgStyle::Plain, {}}; }
};
