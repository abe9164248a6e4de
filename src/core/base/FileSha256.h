#pragma once

#include <QString>

// The SHA-256 of the file's bytes in lower-case hexadecimal; empty when it cannot be read.
QString FileSha256(const QString& fileName);
