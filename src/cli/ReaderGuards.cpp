#include "cli/ReaderGuards.h"

#include "config/ConfigFileFamily.h"

CliOutcome CheckReaderGuards(const TQRReader& reader, const ReaderGuards& guards) {
    if (!guards.model.isEmpty() && reader.FModelName.compare(guards.model, Qt::CaseInsensitive) != 0)
        return CliOutcome::failure(
            ExitStatus::NoReader,
            QStringLiteral("Модель считывателя %1, а ожидается %2.").arg(reader.FModelName, guards.model));
    if (guards.family != 255 && reader.FReaderModel != guards.family)
        return CliOutcome::failure(
            ExitStatus::NoReader,
            QStringLiteral("Считыватель читает карты %1, а ожидается %2.")
                .arg(CardFamilyName(reader.FReaderModel), CardFamilyName(guards.family)));
    return {};
}

CliOutcome CheckConfigFileFamily(const TQRReader& reader, const QString& fileName,
                                 const ReaderGuards& guards) {
    const QString mismatch = ConfigFileFamilyMismatch(fileName, reader.FReaderModel);
    if (mismatch.isEmpty() || guards.force)
        return {};
    return CliOutcome::failure(ExitStatus::InputFile,
                               mismatch +
                                   QStringLiteral(" Файл не записан (--force записывает его всё равно)."));
}
