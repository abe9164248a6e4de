/*
 * Reads the first entry of a password-protected default archive as configuration text. Any
 * exception from opening or reading becomes an error box and a false return, with Text left empty.
 */
#include "config/DefaultConfArchive.h"
#include "app/AppError.h"
#include "app/Utils.h"
#include "config/ConfigurationText.h"
#include "config/EncryptedZipFile.h"

#include <exception>

bool ReadDefaultConfArchive(const QString& ArchivePath, const QString& Password, QString& Text) {
    Text.clear();
    QString message;
    try {
        TEncryptedZipFile archive(Password);
        archive.Open(ArchivePath);
        Text = ConfigurationTextFromBytes(archive.Read(0));
        archive.Close();
        return true;
    } catch (const std::exception& e) {
        message = ErrorText(e);
    }
    Text.clear();
    ShowError(QStringLiteral("При разархивации файла \"%1\" произошла ошибка: %2").arg(ArchivePath, message),
              QStringLiteral("Ошибка!"));
    return false;
}
