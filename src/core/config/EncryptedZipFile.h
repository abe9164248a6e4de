#pragma once

#include "config/ZipFile.h"

#include <QBuffer>

// The entry's password is missing or wrong.
class EZipPasswordException : public EZipException {
public:
    using EZipException::EZipException;
};

class EZipNoPassword : public EZipPasswordException {
public:
    EZipNoPassword() : EZipPasswordException(QStringLiteral("нет пароля")) {}
};

class EZipInvalidPassword : public EZipPasswordException {
public:
    EZipInvalidPassword() : EZipPasswordException(QStringLiteral("неверный пароль")) {}
};

// A ZIP archive reader that decrypts deflated entries protected with the traditional PKWARE
// encryption, using its password. Stored entries are returned as stored, never decrypted.
class TEncryptedZipFile : public TZipFile {
public:
    explicit TEncryptedZipFile(const QString& APassword) : FPassword(APassword) {}

    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& value) { FPassword = value; }

protected:
    std::unique_ptr<QIODevice> CreateDecompressStream(QIODevice& InStream, const TZipHeader& Item,
                                                      bool IsEncrypted) override;

private:
    QString FPassword;
};

// One encrypted entry's data, decrypted whole on construction and readable from its start.
// The check byte and the length come from the entry's local header, so an entry written with a
// data descriptor (CRC-32 and sizes zero there) cannot be read.
class TDecryptStream : public QBuffer {
public:
    // Decrypts the entry whose data starts at AStream's position. Raises EZipNoPassword before
    // touching AStream, EZipInvalidPassword when the check byte differs, EZipException when the
    // data is short; after a failure AStream stands where it stood before.
    TDecryptStream(QIODevice& AStream, const QString& APassword, const TZipHeader& ZipHeader);

private:
    QString FPassword;
};
