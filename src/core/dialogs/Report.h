#pragma once

#include "base/Outcome.h"

// The one place of the Silent rule: shows the outcome's box unless Silent or the outcome has
// nothing to say; returns whether the operation succeeded.
bool Reported(const Outcome& outcome, bool Silent = false);
