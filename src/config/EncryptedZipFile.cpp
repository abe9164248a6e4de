/*
 * Decrypts entries of a ZIP archive protected by the traditional ZIP password encryption.
 * CreateDecompressStream hands an encrypted entry to TDecryptStream and gives an unencrypted one
 * no stream. TDecryptStream derives three keys from the password and checks the 12-byte encryption
 * header against the entry's CRC. It then reads and decrypts the whole entry into memory and opens
 * itself read-only over that data.
 */
#include "config/EncryptedZipFile.h"
#include "app/AnsiCodePage.h"

#include <zlib.h>

namespace {
constexpr qint64 HeaderSize = 12;

EZipException shortData() {
    return EZipException(QStringLiteral("неожиданный конец данных записи архива"));
}

// One step of the CRC-32 update, using zlib's table.
std::uint32_t crcStep(std::uint32_t crc, std::uint8_t b) {
    return get_crc_table()[(crc ^ b) & 0xFF] ^ (crc >> 8);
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
    // An empty password is refused before anything is read.
    if (APassword.isEmpty())
        throw EZipNoPassword();
    // On any failure the source is moved back here, so the caller's position is unchanged.
    const qint64 start = AStream.pos();
    try {
        FKey = {0x12345678, 0x23456789, 0x34567890};
        // The password's bytes in the ANSI code page seed the keys.
        for (char c : AnsiCodePage::encode(APassword))
            UpdateKeys(static_cast<std::uint8_t>(c));

        if (ZipHeader.CompressedSize < HeaderSize)
            throw EZipException(QStringLiteral("размер зашифрованной записи архива меньше 12 байт"));
        const QByteArray header = AStream.read(HeaderSize);
        if (header.size() != HeaderSize)
            throw shortData();
        // Decrypting the header moves the keys forward. The last decrypted byte must equal the
        // CRC's top byte, or the password is wrong.
        std::uint8_t check = 0;
        for (char c : header)
            check = DecryptByte(static_cast<std::uint8_t>(c));
        if (check != static_cast<std::uint8_t>(ZipHeader.CRC32 >> 24))
            throw EZipInvalidPassword();

        const qint64 remaining = qint64(ZipHeader.CompressedSize) - HeaderSize;
        // For a seekable source the remaining size is checked before reading, so a truncated
        // archive fails without a read.
        if (!AStream.isSequential() && AStream.size() - AStream.pos() < remaining)
            throw shortData();
        QByteArray data = AStream.read(remaining);
        if (data.size() != remaining)
            throw shortData();
        for (char& c : data)
            c = static_cast<char>(DecryptByte(static_cast<std::uint8_t>(c)));
        setData(data);
        open(QIODevice::ReadOnly);
    } catch (...) {
        AStream.seek(start);
        throw;
    }
}

void TDecryptStream::UpdateKeys(std::uint8_t plain) {
    FKey[0] = crcStep(FKey[0], plain);
    FKey[1] = (FKey[1] + (FKey[0] & 0xFF)) * 134775813 + 1;
    FKey[2] = crcStep(FKey[2], static_cast<std::uint8_t>(FKey[1] >> 24));
}

std::uint8_t TDecryptStream::DecryptByte(std::uint8_t cipher) {
    const std::uint32_t t = (FKey[2] | 2) & 0xFFFF;
    // The keystream byte comes from key 2, and it is the plain byte, not the cipher byte, that
    // updates the keys.
    const auto plain = static_cast<std::uint8_t>(cipher ^ ((t * (t ^ 1)) >> 8));
    UpdateKeys(plain);
    return plain;
}
