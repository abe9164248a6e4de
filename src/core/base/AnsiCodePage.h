#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit ANSI code page that configuration files, archive entries and the daily log use:
// Windows-1251. A character the code page cannot represent becomes "?".
namespace AnsiCodePage {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
} // namespace AnsiCodePage
