#pragma once

#include <QString>

// Names typed by people and scripts (commands, options, value names, firmware names) match
// without regard to the case of ASCII letters only: a Kelvin sign is no K and a long s no s.

QString AsciiLower(QString text);
bool EqualsIgnoringAsciiCase(const QString& a, const QString& b);
