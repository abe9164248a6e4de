/*
 * Opens a password-protected archive and decodes its first entry as configuration text. Any
 * std::exception becomes an input-failure Outcome whose message names the archive.
 */
#include "config/DefaultConfArchive.h"
#include "base/AppError.h"
#include "config/ConfigurationText.h"
#include "config/EncryptedZipFile.h"

#include <exception>

Outcome ReadDefaultConfArchive(const QString& ArchivePath, const QString& Password, QString& Text) {
    Text.clear();
    QString message;
    try {
        TEncryptedZipFile archive(Password);
        archive.Open(ArchivePath);
        Text = ConfigurationTextFromBytes(archive.Read(0));
        archive.Close();
        return Outcome::Success();
    } catch (const std::exception& e) {
        message = ErrorText(e);
    }
    // Cleared again because Text may already hold the decoded text when Close throws.
    Text.clear();
    return Outcome::Error(
        FailureKind::Input,
        QStringLiteral("При разархивации файла \"%1\" произошла ошибка: %2").arg(ArchivePath, message));
}
