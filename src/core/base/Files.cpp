#include "base/Files.h"

#include "base/AnsiCodePage.h"
#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace {
// The file kept open while a TextFileKeptOpen exists.
struct KeptFile {
    int keepers = 0;
    std::unique_ptr<QFile> file;
};
KeptFile& keptFile() {
    static KeptFile kept;
    return kept;
}
} // namespace

TextFileKeptOpen::TextFileKeptOpen() {
    ++keptFile().keepers;
}

TextFileKeptOpen::~TextFileKeptOpen() {
    if (--keptFile().keepers == 0)
        keptFile().file.reset();
}

bool AppendTextLine(const QString& fileName, const QString& line) {
    return AppendLine(fileName, AnsiCodePage::encode(line));
}

bool AppendLine(const QString& fileName, const QByteArray& line) {
    KeptFile& kept = keptFile();
    std::unique_ptr<QFile> file;
    if (kept.file && kept.file->fileName() == fileName && QFileInfo::exists(fileName)) {
        file = std::move(kept.file);
    } else {
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
            return false;
        file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
            throw EInOutError(
                QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, file->errorString()));
    }
    const QByteArray bytes = line + "\r\n";
    if (file->write(bytes) != bytes.size() || !file->flush())
        throw EInOutError(
            QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, file->errorString()));
    if (kept.keepers > 0)
        kept.file = std::move(file);
    return true;
}

namespace {
// Writes on after a short write: only the write that fails outright carries the system's reason
// (a full disk, a file size limit).
bool writeWhole(QIODevice& device, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
} // namespace

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason) {
    QSaveFile file(fileName);
    // Unbuffered, so that every write reaches the system at once: the one that fails keeps the
    // system's reason, and commit never meets a buffered write that failed while closing (it would
    // not notice it, and would put a truncated file in place of the old one).
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeWhole(file, bytes) && file.commit();
    if (!written && reason)
        *reason = file.errorString();
    return written;
}

qint64 FileSizeOf(const QString& fileName) {
    QFile file(fileName);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, file.errorString()));
    return file.size();
}

QString QuotedFileName(const QString& fileName) {
    return u'"' + QDir::toNativeSeparators(fileName) + u'"';
}

QString FolderInsteadOfFile(const QString& fileName) {
    return QuotedFileName(fileName) + QStringLiteral(" является папкой, а не файлом!");
}
