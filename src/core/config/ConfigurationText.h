#pragma once

#include <QByteArray>
#include <QString>

// How a configuration text is stored as bytes (configuration files, archive entries): 8-bit
// text in the ANSI code page, no byte-order mark, nothing after the closing brace.
QByteArray ConfigurationTextToBytes(const QString& text);
// The reverse. A leading UTF-8 byte-order mark is skipped; it can only come from an editor
// that saved the file as UTF-8, so the bytes after it are decoded as UTF-8.
QString ConfigurationTextFromBytes(const QByteArray& bytes);
