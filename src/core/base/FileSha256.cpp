#include "base/FileSha256.h"

#include "base/LibraryFunction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <cstdint>
#include <nettle/sha2.h>
#include <optional>

namespace {
// Nettle, the system's small cryptography library, loaded when a file is first hashed: its
// SHA-256 uses the processor's hash instructions and takes about a tenth of the toolkit's time,
// which counts for a firmware image hashed on the window's thread before every update; it keeps
// no state of its own. Without the library the toolkit's hash serves.
struct Nettle {
    decltype(&nettle_sha256_init) init = nullptr;
    decltype(&nettle_sha256_update) update = nullptr;
    decltype(&nettle_sha256_digest) digest = nullptr;
    bool usable = false;
};

const Nettle& nettle() {
    static const Nettle functions = [] {
        Nettle f;
        QLibrary library(QStringLiteral(KAVROQR_LIBNETTLE));
        f.usable = library.load() && BindLibraryFunction(library, f.init, "nettle_sha256_init") &&
                   BindLibraryFunction(library, f.update, "nettle_sha256_update") &&
                   BindLibraryFunction(library, f.digest, "nettle_sha256_digest");
        return f;
    }();
    return functions;
}

// The file's digest, read in pieces so that hashing an image does not hold a second copy of it;
// nothing when the library is missing, an empty digest when the file cannot be read to its end.
std::optional<QByteArray> librarySha256(QFile& file) {
    const Nettle& library = nettle();
    if (!library.usable)
        return std::nullopt;
    sha256_ctx context;
    library.init(&context);
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 length = file.read(piece.data(), piece.size());
        if (length < 0)
            return QByteArray();
        if (length == 0)
            break;
        library.update(&context, std::size_t(length),
                       reinterpret_cast<const std::uint8_t*>(piece.constData()));
    }
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    library.digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}
} // namespace

QString FileSha256(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    std::optional<QByteArray> digest = librarySha256(file);
    if (!digest) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        digest = hash.addData(&file) ? hash.result() : QByteArray();
    }
    return QString::fromLatin1(digest->toHex());
}
