/*
 * Passwords are checked by hashing the typed text with MD5 and comparing it with a stored digest.
 * A digest set through SetStoredDigest is used first; without one, the digest built into the
 * program's configuration is used.
 */
#include "access/Passwords.h"

#include <BuildConfig.h>

#include <QCryptographicHash>
#include <QList>

namespace {
// There is one static slot per access kind. Any value other than Developer uses the service slot.
QString& overriddenDigest(TAccess access) {
    static QString developer;
    static QString service;
    return access == TAccess::Developer ? developer : service;
}

QString storedDigest(TAccess access) {
    const QString& overridden = overriddenDigest(access);
    if (!overridden.isEmpty())
        return overridden;
    return QString::fromLatin1(access == TAccess::Developer ? BuildConfig::DeveloperDigest
                                                            : BuildConfig::ServiceDigest);
}
} // namespace

QString PasswordDigest(const QString& Password) {
    QByteArray ascii;
    // Every code point of 128 or more becomes '?', so passwords that differ only in such
    // characters have the same digest.
    for (const uint character : Password.toUcs4())
        ascii.append(character < 128 ? char(character) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex());
}

bool PasswordMatches(TAccess access, const QString& Password) {
    return PasswordDigest(Password) == storedDigest(access);
}

void SetStoredDigest(TAccess access, const QString& digest) {
    overriddenDigest(access) = digest;
}
