#include "config/ZipFile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <zip.h>
#include <zlib.h>

namespace {

// Deflate cannot make data much larger, so stored data beyond this cannot hold an entry we accept.
constexpr std::uint64_t MaxStoredSize = 2 * TZipFile::MaxEntrySize;

EZipException tooLarge() {
    return EZipException(QStringLiteral("размер записи архива превышает 1 МБ"));
}
EZipException badHeader() {
    return EZipException(QStringLiteral("повреждён заголовок записи архива"));
}

QString libzipMessage(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

template <typename T> T field(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
    if (offset < 0 || !file.seek(offset))
        throw badHeader();
    QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        throw badHeader();
    return bytes;
}

// Raw deflate data to its content, refusing content beyond MaxEntrySize.
QByteArray inflateRaw(const QByteArray& input) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        throw EZipException(QString::fromLatin1(z.msg ? z.msg : "inflateInit2"));
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    z.avail_in = static_cast<uInt>(input.size());

    constexpr qint64 Chunk = 64 * 1024;
    QByteArray out;
    qint64 produced = 0;
    for (;;) {
        if (produced > TZipFile::MaxEntrySize)
            throw tooLarge();
        out.resize(std::min(produced + Chunk, TZipFile::MaxEntrySize + 1));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(out.size() - produced);
        const int result = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (result == Z_STREAM_END) {
            if (produced > TZipFile::MaxEntrySize)
                throw tooLarge();
            out.resize(produced);
            return out;
        }
        if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out > 0))
            throw EZipException(QStringLiteral("неожиданный конец сжатых данных"));
        if (result != Z_OK)
            throw EZipException(QString::fromLatin1(z.msg ? z.msg : zError(result)));
    }
}

} // namespace

TZipFile::~TZipFile() {
    Close();
}

void TZipFile::Open(const QString& FileName) {
    Close();
    int code = 0;
    archive_ = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = libzipMessage(&error);
        zip_error_fini(&error);
        throw EZipException(message);
    }
    fileName_ = FileName;
}

void TZipFile::Close() {
    if (archive_)
        zip_discard(archive_);
    archive_ = nullptr;
    fileName_.clear();
}

QByteArray TZipFile::Read(int Index) {
    if (!archive_)
        throw EZipException(QStringLiteral("архив не открыт"));
    if (Index < 0 || Index >= zip_get_num_entries(archive_, 0))
        throw EZipException(QStringLiteral("в архиве нет записи с номером %1").arg(Index));
    zip_stat_t st;
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(Index), 0, &st) != 0)
        throw EZipException(libzipMessage(zip_get_error(archive_)));
    if (st.comp_size > MaxStoredSize)
        throw tooLarge();

    const TZipHeader header = localHeader(Index);
    QByteArray stored = storedData(Index, st.comp_size);
    switch (st.comp_method) {
    case ZIP_CM_STORE:
        if (stored.size() > MaxEntrySize)
            throw tooLarge();
        return stored;
    case ZIP_CM_DEFLATE: {
        QBuffer in(&stored);
        in.open(QIODevice::ReadOnly);
        const std::unique_ptr<QIODevice> source = CreateDecompressStream(in, header, (header.Flag & 1) != 0);
        const QByteArray content = inflateRaw((source ? *source : in).readAll());
        // The check byte passes one wrong password in 256; the CRC-32 of the central directory
        // catches that and any corruption that inflating let through.
        const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(content.constData()),
                                 static_cast<uInt>(content.size()));
        if (crc != st.crc)
            throw EZipException(QStringLiteral("неверная контрольная сумма записи архива"));
        return content;
    }
    default:
        throw EZipException(QStringLiteral("неподдерживаемый метод сжатия: %1").arg(st.comp_method));
    }
}

std::unique_ptr<QIODevice> TZipFile::CreateDecompressStream(QIODevice&, const TZipHeader&, bool) {
    return nullptr;
}

// libzip does not hand out the local header, whose CRC-32 and sizes encrypted entries are
// checked against; so it is read here, found through the central directory.
TZipHeader TZipFile::localHeader(int index) const {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        throw EZipException(QStringLiteral("не удалось открыть файл архива"));
    constexpr qint64 EndSize = 22;
    const qint64 tailSize = std::min<qint64>(file.size(), EndSize + 0xFFFF);
    if (tailSize < EndSize)
        throw badHeader();
    const QByteArray tail = readAt(file, file.size() - tailSize, tailSize);
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"), tail.size() - EndSize);
    if (end < 0)
        throw badHeader();

    qint64 central = field<quint32>(tail, int(end) + 16);
    QByteArray entry;
    for (int i = 0;; ++i) {
        entry = readAt(file, central, 46);
        if (field<quint32>(entry, 0) != 0x02014B50)
            throw badHeader();
        if (i == index)
            break;
        central += 46 + field<quint16>(entry, 28) + field<quint16>(entry, 30) + field<quint16>(entry, 32);
    }
    const QByteArray local = readAt(file, field<quint32>(entry, 42), 30);
    if (field<quint32>(local, 0) != 0x04034B50)
        throw badHeader();
    return {field<quint16>(local, 6), field<quint16>(local, 8), field<quint32>(local, 14),
            field<quint32>(local, 18), field<quint32>(local, 22)};
}

// The entry's data exactly as stored: with ZIP_FL_ENCRYPTED libzip neither decrypts nor inflates.
QByteArray TZipFile::storedData(int index, std::uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENCRYPTED);
    if (!file)
        throw EZipException(libzipMessage(zip_get_error(archive_)));
    QByteArray data(static_cast<qsizetype>(size), '\0');
    qint64 done = 0;
    while (done < data.size()) {
        const zip_int64_t n =
            zip_fread(file, data.data() + done, static_cast<zip_uint64_t>(data.size() - done));
        if (n <= 0) {
            const QString message = n < 0 ? libzipMessage(zip_file_get_error(file))
                                          : QStringLiteral("неожиданный конец записи архива");
            zip_fclose(file);
            throw EZipException(message);
        }
        done += n;
    }
    zip_fclose(file);
    return data;
}
