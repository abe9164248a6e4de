#pragma once

#include <QString>

// Conversions of page texts into record values. Each raises EConvertError with a message that
// names the text it could not take, so that nothing is sent to the reader.

// A decimal integer, blanks around it allowed.
int StrToInt(const QString& text);
// The same, and the value must lie in Low..High: a number its block bytes cannot hold is not
// sent wrapped.
int StrToIntInRange(const QString& text, int low, int high);
// The message for a list with codes that has no selection.
QString NoSelectionMessage(const QString& caption);
