/*
 * Names, filters, writes and reads configuration files on disk. The card family (0 or 1) picks the
 * file suffix, and the proposed name and the open-dialog filter are built from it; any other
 * family yields empty strings. Saving refuses a folder, converts the text to its storage bytes and
 * writes them atomically. Reading opens the file, refuses anything over 1 MiB and decodes the
 * bytes through ConfigurationFileText. Each failure is raised as EInOutError with the file name in
 * quotes.
 */
#include "config/ConfigurationFile.h"
#include "base/AppError.h"
#include "base/Files.h"
#include "config/ConfigurationText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A configuration text is a few hundred bytes; anything far larger is not one.
constexpr qint64 MaxConfigFileSize = 1024 * 1024;

QString quoted(const QString& fileName) {
    return u'"' + fileName + u'"';
}

EInOutError tooLarge(const QString& fileName) {
    return EInOutError(QStringLiteral("файл %1 слишком велик для файла конфигурации").arg(quoted(fileName)));
}
} // namespace

QString ConfigFileSuffix(std::uint8_t cardFamily) {
    switch (cardFamily) {
    case 0:
        return QStringLiteral("_KavroQRVE.conf");
    case 1:
        return QStringLiteral("_KavroQRVM.conf");
    default:
        return QString();
    }
}

QString ProposedConfigFileName(const QDateTime& now, std::uint8_t cardFamily) {
    const QString suffix = ConfigFileSuffix(cardFamily);
    if (suffix.isEmpty())
        return QString();
    // Two digits each for year, month, day, hour, minute and second, so names sort by time. In
    // Qt's format, MM is the month and mm the minute.
    return now.toString(QStringLiteral("yyMMddHHmmss")) + suffix;
}

QString ConfigFileFilter(std::uint8_t cardFamily) {
    const QString suffix = ConfigFileSuffix(cardFamily);
    if (suffix.isEmpty())
        return QString();
    // Both %1 markers take the suffix: the description comes first and the pattern after the '|'
    // separator.
    return QStringLiteral("Файлы конфигурации KavroQR (*%1)|*%1").arg(suffix);
}

QString ConfigTargetFileName(const QString& chosen) {
    // Backslashes become '/' first, so native paths split the same way. The result keeps the
    // forward slashes.
    const QString name = QDir::fromNativeSeparators(chosen);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts as an extension only after the last slash: 'dir.v1/name' becomes
    // 'dir.v1/name.conf', and 'a/b.txt' becomes 'a/b.conf'.
    const bool hasExtension = dot >= 0 && dot > name.lastIndexOf(u'/');
    return (hasExtension ? name.left(dot) : name) + QStringLiteral(".conf");
}

void SaveConfigurationFile(const QString& fileName, const QString& text) {
    // A folder is reported as such before any write is attempted.
    if (QFileInfo(fileName).isDir())
        throw EInOutError(FolderInsteadOfFile(fileName));
    QString reason;
    if (!WriteFileAtomically(fileName, ConfigurationTextToBytes(text), &reason))
        throw EInOutError(QStringLiteral("Не удалось сохранить файл %1: %2").arg(quoted(fileName), reason));
}

QString ReadConfigurationFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("не удалось открыть файл %1").arg(quoted(fileName)));
    // The size is checked before reading, so a huge file is never loaded.
    if (file.size() > MaxConfigFileSize)
        throw tooLarge(fileName);
    // Asks for one byte past the limit, so a file that grew after the size check is still caught
    // below.
    const QByteArray bytes = file.read(MaxConfigFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxConfigFileSize)
        throw EInOutError(QStringLiteral("не удалось прочитать файл %1").arg(quoted(fileName)));
    return ConfigurationFileText(bytes, fileName);
}

QString ConfigurationFileText(const QByteArray& content, const QString& fileName) {
    // The limit is enforced here too, for content that did not come through ReadConfigurationFile.
    if (content.size() > MaxConfigFileSize)
        throw tooLarge(fileName);
    return ConfigurationTextFromBytes(content);
}
