#pragma once

#include "base/AppError.h"
#include "dialogs/MessageBoxes.h"

#include <exception>

// Runs a handler so that no exception crosses the event loop: an unexpected error shows the
// general error box and the window carries on.
template <typename F> void RunGuarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportUnexpectedError(ErrorText(e));
    } catch (...) {
        ReportUnexpectedError(QStringLiteral("Непредвиденная ошибка"));
    }
}

// A slot that runs the handler guarded.
template <typename F> auto Guarded(F handler) {
    return [handler](auto&&...) { RunGuarded(handler); };
}
