#pragma once

#include "base/AppError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

struct zip;

// An error while reading a ZIP archive: the container library's message, zlib's, or our own.
class EZipException : public AppError {
public:
    using AppError::AppError;
};

// The fields of an entry's local file header that reading an entry uses.
struct TZipHeader {
    std::uint16_t Flag = 0; // general-purpose flag; bit 0: encrypted
    std::uint16_t CompressionMethod = 0;
    std::uint32_t CRC32 = 0;
    std::uint32_t CompressedSize = 0; // an encryption header included
    std::uint32_t UncompressedSize = 0;
};

// A ZIP archive opened for reading: libzip for the container, zlib for raw inflate. An entry is
// read whole into memory; entries larger than MaxEntrySize are refused.
class TZipFile {
public:
    static constexpr qint64 MaxEntrySize = 1024 * 1024;

    TZipFile() = default;
    virtual ~TZipFile();
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    // Reads the whole file and opens its bytes.
    void Open(const QString& FileName);
    // Opens an archive held in memory (a copy of Data is kept while it is open).
    void OpenBytes(const QByteArray& Data);
    void Close();
    // The content of the entry with this index in the central directory. Stored entries come
    // back exactly as stored; deflated ones are inflated from CreateDecompressStream's stream.
    QByteArray Read(int Index);

protected:
    // The source to inflate a deflated entry from. InStream holds the entry's data as stored
    // and stands at its first byte; Item is the entry's local header. An empty result means
    // InStream itself.
    virtual std::unique_ptr<QIODevice> CreateDecompressStream(QIODevice& InStream, const TZipHeader& Item,
                                                              bool IsEncrypted);

private:
    TZipHeader localHeader(int index) const;
    QByteArray storedData(int index, std::uint64_t size);

    zip* archive_ = nullptr;
    QByteArray data_;
};
