#include "config/ZipFile.h"

#include "base/LibraryFunction.h"

#include <QBuffer>
#include <QFile>
#include <QLibrary>
#include <QtEndian>
#include <zip.h>
#include <zlib.h>

namespace {

// libzip, loaded when an archive is first read: most runs read none, and the libraries it brings
// along (a cryptography library among them) would otherwise be loaded at every start.
struct LibZip {
    decltype(&zip_error_init) error_init = nullptr;
    decltype(&zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&zip_error_fini) error_fini = nullptr;
    decltype(&zip_error_strerror) error_strerror = nullptr;
    decltype(&zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&zip_source_free) source_free = nullptr;
    decltype(&zip_open_from_source) open_from_source = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) get_num_entries = nullptr;
    decltype(&zip_stat_index) stat_index = nullptr;
    decltype(&zip_get_error) get_error = nullptr;
    decltype(&zip_fopen_index) fopen_index = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_file_get_error) file_get_error = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    QString failure; // why the library could not be used; empty when it can
};

const LibZip& libzip() {
    static const LibZip functions = [] {
        LibZip f;
        QLibrary library(QStringLiteral(KAVROQR_LIBZIP));
        if (!library.load() || !BindLibraryFunction(library, f.error_init, "zip_error_init") ||
            !BindLibraryFunction(library, f.error_init_with_code, "zip_error_init_with_code") ||
            !BindLibraryFunction(library, f.error_fini, "zip_error_fini") ||
            !BindLibraryFunction(library, f.error_strerror, "zip_error_strerror") ||
            !BindLibraryFunction(library, f.source_buffer_create, "zip_source_buffer_create") ||
            !BindLibraryFunction(library, f.source_free, "zip_source_free") ||
            !BindLibraryFunction(library, f.open_from_source, "zip_open_from_source") ||
            !BindLibraryFunction(library, f.discard, "zip_discard") ||
            !BindLibraryFunction(library, f.get_num_entries, "zip_get_num_entries") ||
            !BindLibraryFunction(library, f.stat_index, "zip_stat_index") ||
            !BindLibraryFunction(library, f.get_error, "zip_get_error") ||
            !BindLibraryFunction(library, f.fopen_index, "zip_fopen_index") ||
            !BindLibraryFunction(library, f.fread, "zip_fread") ||
            !BindLibraryFunction(library, f.file_get_error, "zip_file_get_error") ||
            !BindLibraryFunction(library, f.fclose, "zip_fclose"))
            f.failure =
                QStringLiteral("библиотека чтения архивов недоступна (%1)").arg(library.errorString());
        return f;
    }();
    if (!functions.failure.isEmpty())
        throw EZipException(functions.failure);
    return functions;
}

// Deflate cannot make data much larger, so stored data beyond this cannot hold an entry we accept.
constexpr std::uint64_t MaxStoredSize = 2 * TZipFile::MaxEntrySize;

EZipException tooLarge() {
    return EZipException(QStringLiteral("размер записи архива превышает 1 МБ"));
}
EZipException badHeader() {
    return EZipException(QStringLiteral("повреждён заголовок записи архива"));
}

QString libzipMessage(zip_error_t* error) {
    return QString::fromLocal8Bit(libzip().error_strerror(error));
}

EZipException libzipError(int code) {
    zip_error_t error;
    libzip().error_init_with_code(&error, code);
    const QString message = libzipMessage(&error);
    libzip().error_fini(&error);
    return EZipException(message);
}

template <typename T> T field(const QByteArray& bytes, qsizetype offset) {
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QByteArray bytesAt(const QByteArray& data, qint64 offset, qint64 length) {
    if (offset < 0 || length < 0 || offset > data.size() - length)
        throw badHeader();
    return data.mid(offset, length);
}

constexpr qsizetype EndRecordSize = 22;
constexpr quint32 EndSignature = 0x06054B50;
constexpr quint32 CentralSignature = 0x02014B50;

// Whether an end of central directory record at this offset agrees with the archive libzip
// opened: the same number of entries, and a directory entry where it says the directory starts.
bool plausibleEndRecord(const QByteArray& data, qsizetype at, zip_int64_t entries) {
    if (field<quint32>(data, at) != EndSignature || field<quint16>(data, at + 10) != entries)
        return false;
    if (entries == 0)
        return true;
    const quint64 central = field<quint32>(data, at + 16);
    return central + 4 <= quint64(data.size()) &&
           field<quint32>(data, qsizetype(central)) == CentralSignature;
}

// The end of central directory record, found as the format defines it: searched from the end,
// the one whose comment reaches exactly the end of the file, so that a signature inside a
// comment is not taken for it. Bytes after the comment, which libzip tolerates, fall back to the
// last plausible record whose comment ends before the end. -1 when there is none.
qsizetype endRecord(const QByteArray& data, zip_int64_t entries) {
    const qsizetype first = std::max<qsizetype>(0, data.size() - EndRecordSize - 0xFFFF);
    qsizetype fallback = -1;
    for (qsizetype at = data.size() - EndRecordSize; at >= first; --at) {
        if (!plausibleEndRecord(data, at, entries))
            continue;
        const qsizetype commentEnd = at + EndRecordSize + field<quint16>(data, at + 20);
        if (commentEnd == data.size())
            return at;
        if (fallback < 0 && commentEnd < data.size())
            fallback = at;
    }
    return fallback;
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
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw libzipError(file.exists() ? ZIP_ER_OPEN : ZIP_ER_NOENT);
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw libzipError(ZIP_ER_READ);
    OpenBytes(data);
}

void TZipFile::OpenBytes(const QByteArray& Data) {
    Close();
    data_ = Data;
    zip_error_t error;
    libzip().error_init(&error);
    zip_source_t* source =
        libzip().source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &error);
    if (source) {
        archive_ = libzip().open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_)
            libzip().source_free(source);
    }
    if (!archive_) {
        const QString message = libzipMessage(&error);
        libzip().error_fini(&error);
        data_.clear();
        throw EZipException(message);
    }
    libzip().error_fini(&error);
}

void TZipFile::Close() {
    if (archive_)
        libzip().discard(archive_);
    archive_ = nullptr;
    data_.clear();
}

QByteArray TZipFile::Read(int Index) {
    if (!archive_)
        throw EZipException(QStringLiteral("архив не открыт"));
    if (Index < 0 || Index >= libzip().get_num_entries(archive_, 0))
        throw EZipException(QStringLiteral("в архиве нет записи с номером %1").arg(Index));
    zip_stat_t st;
    if (libzip().stat_index(archive_, static_cast<zip_uint64_t>(Index), 0, &st) != 0)
        throw EZipException(libzipMessage(libzip().get_error(archive_)));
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
    const qsizetype end = endRecord(data_, libzip().get_num_entries(archive_, 0));
    if (end < 0)
        throw badHeader();
    qint64 central = field<quint32>(data_, end + 16);
    QByteArray entry;
    for (int i = 0;; ++i) {
        entry = bytesAt(data_, central, 46);
        if (field<quint32>(entry, 0) != CentralSignature)
            throw badHeader();
        if (i == index)
            break;
        central += 46 + field<quint16>(entry, 28) + field<quint16>(entry, 30) + field<quint16>(entry, 32);
    }
    const QByteArray local = bytesAt(data_, field<quint32>(entry, 42), 30);
    if (field<quint32>(local, 0) != 0x04034B50)
        throw badHeader();
    return {field<quint16>(local, 6), field<quint16>(local, 8), field<quint32>(local, 14),
            field<quint32>(local, 18), field<quint32>(local, 22)};
}

// The entry's data exactly as stored: with ZIP_FL_ENCRYPTED libzip neither decrypts nor inflates.
QByteArray TZipFile::storedData(int index, std::uint64_t size) {
    zip_file_t* file = libzip().fopen_index(archive_, static_cast<zip_uint64_t>(index), ZIP_FL_ENCRYPTED);
    if (!file)
        throw EZipException(libzipMessage(libzip().get_error(archive_)));
    QByteArray data(static_cast<qsizetype>(size), '\0');
    qint64 done = 0;
    while (done < data.size()) {
        const zip_int64_t n =
            libzip().fread(file, data.data() + done, static_cast<zip_uint64_t>(data.size() - done));
        if (n <= 0) {
            const QString message = n < 0 ? libzipMessage(libzip().file_get_error(file))
                                          : QStringLiteral("неожиданный конец записи архива");
            libzip().fclose(file);
            throw EZipException(message);
        }
        done += n;
    }
    libzip().fclose(file);
    return data;
}
