#include "dialogs/Dialogs.h"

#include "dialogs/ScriptedDialogs.h"

namespace {
Dialogs* installed = nullptr;
} // namespace

Dialogs& Dialogs::current() {
    // Before any owner installed its dialogs (early start-up, tools) nobody can answer: the
    // script with no answers stands in, so questions get Yes and other dialogs are cancelled.
    static ScriptedDialogs fallback;
    return installed ? *installed : fallback;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs;
}
