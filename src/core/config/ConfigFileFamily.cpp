/*
 * Finds a configuration file's card family from the suffix of its name. It words a message when
 * that family differs from the reader's.
 */
#include "config/ConfigFileFamily.h"

#include "config/ConfigurationFile.h"

#include <QFileInfo>

std::uint8_t ConfigFileCardFamily(const QString& fileName) {
    // Only families 0 and 1 are tried, and the first match wins. A name with neither suffix gives
    // 255, which has no family name.
    for (std::uint8_t family : {std::uint8_t(0), std::uint8_t(1)})
        if (fileName.endsWith(ConfigFileSuffix(family), Qt::CaseInsensitive))
            return family;
    return 255;
}

QString CardFamilyName(std::uint8_t cardFamily) {
    switch (cardFamily) {
    case 0:
        return QStringLiteral("EM-Marine");
    case 1:
        return QStringLiteral("Mifare");
    default:
        return QString();
    }
}

QString ConfigFileFamilyMismatch(const QString& fileName, std::uint8_t readerFamily) {
    const std::uint8_t fileFamily = ConfigFileCardFamily(fileName);
    // No message is made when either family is unknown or the two agree, so an unrecognised file
    // is never reported as a mismatch.
    if (CardFamilyName(fileFamily).isEmpty() || CardFamilyName(readerFamily).isEmpty() ||
        fileFamily == readerFamily)
        return QString();
    return QStringLiteral("Файл \"%1\" предназначен для считывателей с картами %2, а считыватель читает "
                          "карты %3.")
        .arg(QFileInfo(fileName).fileName(), CardFamilyName(fileFamily), CardFamilyName(readerFamily));
}
