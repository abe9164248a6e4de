/*
 * Decides whether a configuration file can be imported before any reader is used. The checks are,
 * in order: the path is a regular file, ReadConfigurationFile reads it, and a fresh scratch
 * TQRReader imports the text. Each failure returns ExitStatus::InputFile with a message naming the
 * file.
 */
#include "base/AppError.h"
#include "cli/ReaderAccess.h"
#include "config/ConfigurationFile.h"

#include <QDir>
#include <QFileInfo>

CliOutcome CheckConfigurationFile(const QString& fileName) {
    // For example, on Windows "C:/cfg/a.cfg" is shown as "C:\cfg\a.cfg".
    const QString quoted = u'"' + QDir::toNativeSeparators(fileName) + u'"';
    // Directories and missing paths both fail here.
    if (!QFileInfo(fileName).isFile())
        return CliOutcome::failure(ExitStatus::InputFile,
                                   QStringLiteral("Файл ") + quoted + QStringLiteral(" отсутствует!"));
    QString text;
    try {
        text = ReadConfigurationFile(fileName);
    } catch (const EInOutError& e) {
        return CliOutcome::failure(ExitStatus::InputFile,
                                   QStringLiteral("В процессе импорта конфигурации произошла ошибка: ") +
                                       e.message() + u'!');
    }
    // Whatever record the text lands on, it imports or fails the same way.
    TQRReader scratch;
    if (!scratch.ImportConfiguration(text))
        return CliOutcome::failure(ExitStatus::InputFile,
                                   QStringLiteral("В процессе чтения конфигурации из файла ") + quoted +
                                       QStringLiteral(" произошла ошибка!"));
    return {};
}
