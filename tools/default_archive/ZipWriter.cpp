/*
 * Builds a one-entry ZIP archive in memory. The CRC-32 is taken from the content, which is then
 * raw-deflated if asked and, if encryption is on, given a twelve-byte header and encrypted byte by
 * byte with PkwareKeys. The local header, the data, the optional data descriptor, the central
 * directory entry and the end record follow in that order, with no extra fields or comments.
 */
#include "ZipWriter.h"

#include "config/PkwareKeys.h"

#include <QtEndian>
#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace zipwriter {
namespace {

// 1980-01-01 00:00:00, the first moment a ZIP time stamp can hold.
constexpr std::uint16_t DosTime = 0;
// The day sits in bits 0–4, the month in bits 5–8 and the years since 1980 above them, so day 1 of
// month 1 in year 0 gives 33.
constexpr std::uint16_t DosDate = (1 << 5) | 1;
constexpr std::uint16_t VersionNeeded = 20;
constexpr std::uint16_t FlagEncrypted = 1 << 0;
constexpr std::uint16_t FlagDataDescriptor = 1 << 3;

void put16(QByteArray& out, std::uint16_t v) {
    const auto le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}
void put32(QByteArray& out, std::uint32_t v) {
    const auto le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

std::uint32_t crc32Of(const QByteArray& bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

QByteArray rawDeflate(const QByteArray& content) {
    z_stream z{};
    // Negative window bits make zlib write a raw deflate stream without its own header and
    // checksum, the form that method 8 entries hold.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Sized by deflateBound, so a single Z_FINISH call has room for the whole stream; the buffer
    // is then cut to total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(content.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// Eleven bytes that stand in for random ones, then the check byte.
QByteArray encryptionHeader(const QByteArray& name, std::uint32_t crc) {
    // Seeded from the name and the CRC, so the same entry always gets the same eleven bytes.
    std::uint32_t state = crc32Of(name) ^ crc ^ 0x9E3779B9u;
    QByteArray header;
    for (int i = 0; i < 11; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        header.append(static_cast<char>(state & 0xFF));
    }
    // The last header byte is the CRC's top byte, which decrypting readers compare to check the
    // password.
    header.append(static_cast<char>(crc >> 24));
    return header;
}

} // namespace

QByteArray SingleEntryArchive(const QByteArray& name, const QByteArray& content, const QByteArray& password,
                              const EntryOptions& options) {
    // The CRC covers the uncompressed content, and every header below records it.
    const std::uint32_t crc = crc32Of(content);
    QByteArray data = options.deflate ? rawDeflate(content) : content;
    if (options.encrypt) {
        PkwareKeys keys(password);
        // The header is prepended before encrypting, so the key stream runs over its twelve bytes
        // first and the compressed size counts them.
        data = encryptionHeader(name, crc) + data;
        for (char& c : data)
            c = static_cast<char>(keys.encrypt(static_cast<std::uint8_t>(c)));
    }
    const std::uint16_t flags =
        (options.encrypt ? FlagEncrypted : 0) | (options.dataDescriptor ? FlagDataDescriptor : 0);
    const std::uint16_t method = options.deflate ? 8 : 0;
    const auto compressedSize = static_cast<std::uint32_t>(data.size());
    const auto size = static_cast<std::uint32_t>(content.size());

    // Fields shared by the local and the central header, from "version needed" to the name length.
    auto common = [&](QByteArray& out, bool local) {
        put16(out, VersionNeeded);
        put16(out, flags);
        put16(out, method);
        put16(out, DosTime);
        put16(out, DosDate);
        const bool zeros = local && options.dataDescriptor;
        put32(out, zeros ? 0 : crc);
        put32(out, zeros ? 0 : compressedSize);
        put32(out, zeros ? 0 : size);
        put16(out, static_cast<std::uint16_t>(name.size()));
        put16(out, 0); // extra field length
    };

    QByteArray zip;
    // Local file header signature; this header sits at offset 0, which the central entry records.
    put32(zip, 0x04034B50);
    common(zip, true);
    zip += name;
    zip += data;
    if (options.dataDescriptor) {
        put32(zip, 0x08074B50);
        put32(zip, crc);
        put32(zip, compressedSize);
        put32(zip, size);
    }

    // Everything written so far is the local part, so its length is where the central directory
    // starts.
    const auto centralOffset = static_cast<std::uint32_t>(zip.size());
    put32(zip, 0x02014B50);
    put16(zip, VersionNeeded); // version made by: MS-DOS, 2.0
    common(zip, false);
    put16(zip, 0); // comment length
    put16(zip, 0); // disk number
    put16(zip, 0); // internal attributes
    put32(zip, 0); // external attributes
    put32(zip, 0); // offset of the local header
    zip += name;
    const auto centralSize = static_cast<std::uint32_t>(zip.size()) - centralOffset;

    put32(zip, 0x06054B50);
    put16(zip, 0); // this disk
    put16(zip, 0); // disk with the central directory
    put16(zip, 1); // entries on this disk
    put16(zip, 1); // entries in all
    put32(zip, centralSize);
    put32(zip, centralOffset);
    put16(zip, 0); // comment length
    return zip;
}

} // namespace zipwriter
