#include "base/FileSha256.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLibrary>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace {
// The system's cryptography library, loaded when a file is first hashed: its SHA-256 uses the
// processor's hash instructions and takes about a tenth of the toolkit's time, which counts for
// a firmware image hashed on the window's thread before every update. Without the library the
// toolkit's hash serves.
struct LibCrypto {
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    bool usable = false;
};

template <typename Function> bool bind(QLibrary& library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

const LibCrypto& libcrypto() {
    static const LibCrypto functions = [] {
        LibCrypto f;
        QLibrary library(QStringLiteral(KAVROQR_LIBCRYPTO));
        f.usable = library.load() && bind(library, f.ctxNew, "EVP_MD_CTX_new") &&
                   bind(library, f.ctxFree, "EVP_MD_CTX_free") && bind(library, f.sha256, "EVP_sha256") &&
                   bind(library, f.init, "EVP_DigestInit_ex") &&
                   bind(library, f.update, "EVP_DigestUpdate") &&
                   bind(library, f.final, "EVP_DigestFinal_ex");
        return f;
    }();
    return functions;
}

// Reads the file in pieces, so that hashing an image does not hold a second copy of it.
template <typename Add> bool readInPieces(QFile& file, Add add) {
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 length = file.read(piece.data(), piece.size());
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        if (!add(piece.constData(), std::size_t(length)))
            return false;
    }
}

std::optional<QByteArray> librarySha256(QFile& file) {
    const LibCrypto& crypto = libcrypto();
    if (!crypto.usable)
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(crypto.ctxFree)> context(crypto.ctxNew(), crypto.ctxFree);
    if (!context || crypto.init(context.get(), crypto.sha256(), nullptr) != 1)
        return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!readInPieces(file,
                      [&](const char* data, std::size_t size) {
                          return crypto.update(context.get(), data, size) == 1;
                      }) ||
        crypto.final(context.get(), digest, &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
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
