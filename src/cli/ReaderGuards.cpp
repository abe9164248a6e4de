/*
 * Applies the run's guards to a connected reader: the expected model and card family, and the card
 * family named by a configuration file.
 */
#include "cli/ReaderGuards.h"

#include "config/ConfigFileFamily.h"

// The model is compared without regard to case. An empty model or family 255 disables that check,
// and the model is checked before the family. A default Outcome means admitted.
Outcome CheckReaderGuards(const TQRReader& reader, const ReaderGuards& guards) {
    if (!guards.model.isEmpty() && reader.FModelName.compare(guards.model, Qt::CaseInsensitive) != 0)
        return Outcome::Error(
            FailureKind::NoReader,
            QStringLiteral("Модель считывателя %1, а ожидается %2.").arg(reader.FModelName, guards.model));
    if (guards.family != 255 && reader.FReaderModel != guards.family)
        return Outcome::Error(FailureKind::NoReader,
                              QStringLiteral("Считыватель читает карты %1, а ожидается %2.")
                                  .arg(CardFamilyName(reader.FReaderModel), CardFamilyName(guards.family)));
    return {};
}

// Uses the reader's actual family, unlike the file check the line does before any reader comes;
// --force passes any mismatch.
Outcome CheckConfigFileFamily(const TQRReader& reader, const QString& fileName, const ReaderGuards& guards) {
    const QString mismatch = ConfigFileFamilyMismatch(fileName, reader.FReaderModel);
    if (mismatch.isEmpty() || guards.force)
        return {};
    return Outcome::Error(FailureKind::Input,
                          mismatch + QStringLiteral(" Файл не записан (--force записывает его всё равно)."));
}
