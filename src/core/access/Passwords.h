#pragma once

#include <QString>

// The two access passwords are kept only as MD5 digests: the developer mode's and the service
// page's, fixed when the program is configured.
enum class TAccess { Developer, Service };

// 32 lower-case hexadecimal digits. Each character becomes one 7-bit ASCII byte, any other
// character the byte of "?".
QString PasswordDigest(const QString& Password);
// The password's digest equals the stored one, character for character.
bool PasswordMatches(TAccess access, const QString& Password);

// Tests store digests of their own; an empty text restores the configured one.
void SetStoredDigest(TAccess access, const QString& digest);
