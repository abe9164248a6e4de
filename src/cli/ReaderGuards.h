#pragma once

#include "cli/ReaderAccess.h"
#include "cli/StationOptions.h"

// Whether the connected reader is the model and card family the run expects; a refusal says
// what the reader is and what was expected (status 4: the reader is not admitted for this run).
Outcome CheckReaderGuards(const TQRReader& reader, const ReaderGuards& guards);

// Whether a configuration file whose name says its card family suits the reader; --force lets
// it through (status 3: the file cannot be used on this reader).
Outcome CheckConfigFileFamily(const TQRReader& reader, const QString& fileName, const ReaderGuards& guards);
