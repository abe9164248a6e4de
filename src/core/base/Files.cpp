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

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // The explicit flush matters: QSaveFile::commit does not notice a buffered write that fails
    // while closing, and would put a truncated file in place of the old one.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
           file.commit();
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
