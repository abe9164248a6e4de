#pragma once

#include <QString>

// Conversions of page texts into record values. Each raises EConvertError with a message that
// names the text it could not take, so that nothing is sent to the reader.

// A decimal integer, blanks around it allowed.
int StrToInt(const QString& text);
// Checks the pairs of a hexadecimal text as the reader takes them: pairs from the start, up to
// maxPairs; a trailing odd character and characters beyond the last pair are not sent.
void CheckHexPairs(const QString& text, int maxPairs);
// The message for a list with codes that has no selection.
QString NoSelectionMessage(const QString& caption);
