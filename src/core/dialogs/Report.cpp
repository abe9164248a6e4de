/*
 * Shows a failed outcome's own box unless it is silenced or has no text.
 */
#include "dialogs/Report.h"

#include "dialogs/Dialogs.h"

bool Reported(const Outcome& outcome, bool Silent) {
    if (!outcome.ok() && !Silent && !outcome.text.isEmpty())
        Dialogs::current().message(outcome.text, outcome.title, outcome.style, outcome.details);
    return outcome.ok();
}
