#pragma once

#include "base/Outcome.h"
#include "config/ReaderCatalogue.h"

#include <functional>

class TQRReader;

// Reads the group's blocks back into held, which starts as the values written, and compares
// every value the write sent. A failed read is its own failure; a value the reader holds
// otherwise is a failure naming each such value ("KeyLight: записано 1, считано 0"). Held
// keeps what was read back either way.
Outcome VerifyWrite(BlockGroup group, const TQRReader& written, TQRReader& held,
                    const std::function<Outcome(TQRReader&)>& readBack);

// Whether the window reads its writes back: the program's INI file (the self-update's) says
// "enabled=1" in its section "verify". The command line always does, unless told not to.
bool WindowVerifiesWrites();
