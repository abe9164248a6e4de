/*
 * Supplies the decrypting stream that TZipFile uses for encrypted entries. CreateDecompressStream
 * returns null for an entry that is not encrypted and a TDecryptStream otherwise. That stream
 * checks the password against the 12-byte encryption header, decrypts the rest of the entry into
 * memory and opens itself for reading.
 */
#include "config/EncryptedZipFile.h"
#include "base/AnsiCodePage.h"
#include "config/PkwareKeys.h"

namespace {
constexpr qint64 HeaderSize = 12;

EZipException shortData() {
    return EZipException(QStringLiteral("неожиданный конец данных записи архива"));
}
} // namespace

std::unique_ptr<QIODevice>
TEncryptedZipFile::CreateDecompressStream(QIODevice& InStream, const TZipHeader& Item, bool IsEncrypted) {
    if (!IsEncrypted)
        return nullptr;
    return std::make_unique<TDecryptStream>(InStream, FPassword, Item);
}

TDecryptStream::TDecryptStream(QIODevice& AStream, const QString& APassword, const TZipHeader& ZipHeader)
    : FPassword(APassword) {
    if (APassword.isEmpty())
        throw EZipNoPassword();
    const qint64 start = AStream.pos();
    try {
        // The keys are seeded from the password's bytes in the ANSI code page, not from UTF-8.
        PkwareKeys FKey(AnsiCodePage::encode(APassword));

        if (ZipHeader.CompressedSize < HeaderSize)
            throw EZipException(QStringLiteral("размер зашифрованной записи архива меньше 12 байт"));
        const QByteArray header = AStream.read(HeaderSize);
        if (header.size() != HeaderSize)
            throw shortData();
        // All 12 header bytes must be decrypted, because each one advances the keys that the data
        // needs. The last plain byte is the check byte.
        std::uint8_t check = 0;
        for (char c : header)
            check = FKey.decrypt(static_cast<std::uint8_t>(c));
        // Example: an entry whose CRC32 is 0xA1B2C3D4 expects a check byte of 0xA1.
        if (check != static_cast<std::uint8_t>(ZipHeader.CRC32 >> 24))
            throw EZipInvalidPassword();

        const qint64 remaining = qint64(ZipHeader.CompressedSize) - HeaderSize;
        // On a random-access device the remaining length is checked before reading, so a corrupt
        // size cannot start an oversized read.
        if (!AStream.isSequential() && AStream.size() - AStream.pos() < remaining)
            throw shortData();
        QByteArray data = AStream.read(remaining);
        if (data.size() != remaining)
            throw shortData();
        for (char& c : data)
            c = static_cast<char>(FKey.decrypt(static_cast<std::uint8_t>(c)));
        setData(data);
        open(QIODevice::ReadOnly);
    } catch (...) {
        // Rewinds on any failure, so the caller's stream stands where it was.
        AStream.seek(start);
        throw;
    }
}
