#include "cli/CliCommands.h"

#include "base/AppError.h"
#include "base/ExitStatus.h"
#include "base/Files.h"
#include "base/ScopeExit.h"
#include "cli/CliReport.h"
#include "cli/FlashProgress.h"
#include "cli/LineStation.h"
#include "cli/ReaderAccess.h"
#include "cli/ReaderGuards.h"
#include "config/ConfigurationFile.h"
#include "config/ConfigurationText.h"
#include "config/ReaderCatalogue.h"
#include "context/ConfigurationPlan.h"
#include "firmware/FirmwareUpdate.h"
#include "reader/ReaderLink.h"

#include <QDir>
#include <QJsonObject>

namespace {
using Command = CliRequest::Command;

const QString Written = QStringLiteral("Конфигурация успешно считана и записана в считыватель!");
const QString DefaultWritten = QStringLiteral("Конфигурация по умолчанию успешно записана в считыватель!");

int fail(CliReport& report, const CliOutcome& outcome) {
    if (!outcome.detail.isEmpty())
        report.message(outcome.detail, QStringLiteral("Ошибка!"), true);
    report.error(outcome.error);
    return outcome.status;
}

QString cardFormat(const TQRReader& record) {
    switch (record.FReaderModel) {
    case 0:
        return QStringLiteral("EM-Marine");
    case 1:
        return QStringLiteral("Mifare");
    default:
        return QString();
    }
}

const char* blockTitle(BlockGroup block) {
    switch (block) {
    case BlockGroup::Device:
        return "Параметры устройства";
    case BlockGroup::Wiegand:
        return "Параметры Wiegand";
    case BlockGroup::QR:
        return "Параметры QR-кода";
    case BlockGroup::Card:
        return "Параметры карт";
    case BlockGroup::Simple:
    case BlockGroup::All:
        break;
    }
    return "";
}

QJsonValue jsonValue(const ReaderValue& value, const TQRReader& record) {
    return value.isText() ? QJsonValue(value.text(record)) : QJsonValue(value.number(record));
}

void reportChange(CliReport& report, const ReaderValue& value, const TQRReader& before,
                  const TQRReader& after) {
    report.change(QLatin1String(value.name), jsonValue(value, before), jsonValue(value, after),
                  ShownValue(value, before), ShownValue(value, after), PrintedValue(value, before),
                  PrintedValue(value, after));
}

int info(ReaderAccess& reader, CliReport& report) {
    const TQRReader& record = reader.record();
    const std::pair<const char*, QString> identity[] = {
        {"Производитель:", record.FProductKey},
        {"Версия прошивки:", record.FFirmwareVersion},
        {"Модель:", record.FModelName},
        {"Формат RFID карт:", cardFormat(record)},
    };
    for (const auto& [label, text] : identity)
        report.line(QString::fromUtf8(label) + u' ' + text);
    report.value(QStringLiteral("FirmwareVersion"), record.FFirmwareVersion);
    report.value(QStringLiteral("ModelName"), record.FModelName);
    report.value(QStringLiteral("CardFormat"), cardFormat(record));

    std::optional<BlockGroup> block;
    for (const ReaderValue& value : ReaderValues()) {
        if (block != value.block) {
            block = value.block;
            report.line(QString());
            report.line(QString::fromUtf8(blockTitle(value.block)) + u':');
        }
        const QString name = QLatin1String(value.name);
        if (!Carries(value, record)) {
            report.line(QStringLiteral("  %1: нет у этого считывателя").arg(name));
            continue;
        }
        report.value(name, jsonValue(value, record));
        report.line(QStringLiteral("  %1: %2").arg(name, PrintedValue(value, record)));
    }
    return ExitStatus::Success;
}

int read(ReaderAccess& reader, const CliRequest& request, CliReport& report) {
    QString text;
    if (!reader.record().ExportConfiguration(text)) {
        report.error(QStringLiteral("Не удалось составить текст конфигурации"));
        return ExitStatus::OperationFailed;
    }
    report.value(QStringLiteral("configuration"), text);
    if (request.output.isEmpty()) {
        // The bytes of a file, and a line break, as every text a script reads line by line ends.
        report.raw(ConfigurationTextToBytes(text) + '\n');
        return ExitStatus::Success;
    }
    try {
        SaveConfigurationFile(request.output, text);
    } catch (const EInOutError& e) {
        report.error(e.message());
        return ExitStatus::InputFile;
    }
    report.value(QStringLiteral("file"), QDir::toNativeSeparators(request.output));
    report.line(QStringLiteral("Конфигурация сохранена в файл ") + QuotedFileName(request.output));
    return ExitStatus::Success;
}

// Prints what the prepared configuration changes and, unless it is a dry run, writes it.
int writePrepared(ReaderAccess& reader, const PreparedConfiguration& prepared, const CliRequest& request,
                  const QString& success, CliReport& report) {
    const std::vector<const ReaderValue*> changes = ConfigurationChanges(reader.record(), prepared.record);
    for (const ReaderValue* value : changes)
        reportChange(report, *value, reader.record(), prepared.record);
    for (const ReaderValue* value : prepared.leftOut)
        report.line(NotCarriedText(*value, reader.record(), false));
    if (changes.empty())
        report.line(QStringLiteral("Конфигурация в считывателе уже такая же."));
    report.value(QStringLiteral("dryRun"), request.dryRun);
    if (request.dryRun) {
        report.line(QStringLiteral("Пробный запуск: в считыватель ничего не записано."));
        return ExitStatus::Success;
    }
    const CliOutcome written = reader.writeConfiguration(prepared.record);
    if (!written.ok())
        return fail(report, written);
    report.line(success);
    return ExitStatus::Success;
}

int load(ReaderAccess& reader, const CliRequest& request, CliReport& report) {
    PreparedConfiguration prepared;
    const CliOutcome outcome = request.command == Command::Load ? reader.prepareFile(request.file, prepared)
                                                                : reader.prepareDefault(prepared);
    if (!outcome.ok())
        return fail(report, outcome);
    return writePrepared(reader, prepared, request,
                         request.command == Command::Load ? Written : DefaultWritten, report);
}

int set(ReaderAccess& reader, const CliRequest& request, CliReport& report) {
    const TQRReader& held = reader.record();
    // A value the reader does not hold would be listed and reported as written and then lost.
    for (const auto& [name, text] : request.assignments)
        if (const ReaderValue& value = *FindSettableValue(name); !Carries(value, held)) {
            report.error(QStringLiteral("kavroqr-cli: ") + NotCarriedText(value, held, false));
            return ExitStatus::Usage;
        }
    TQRReader changed = held;
    std::set<BlockGroup> blocks;
    for (const auto& [name, text] : request.assignments) {
        const ReaderValue& value = *FindSettableValue(name);
        QString refusal;
        const int number = *ParseSettableValue(value, text, refusal);
        if (number == value.number(held))
            continue;
        value.setNumber(changed, number);
        blocks.insert(value.block);
        reportChange(report, value, held, changed);
    }
    report.value(QStringLiteral("dryRun"), request.dryRun);
    if (blocks.empty()) {
        report.line(QStringLiteral("Значения в считывателе уже такие же, записывать нечего."));
        return ExitStatus::Success;
    }
    if (request.dryRun) {
        report.line(QStringLiteral("Пробный запуск: в считыватель ничего не записано."));
        return ExitStatus::Success;
    }
    const CliOutcome written = reader.writeBlocks(changed, blocks);
    if (!written.ok())
        return fail(report, written);
    report.line(QStringLiteral("Параметры успешно записаны в считыватель!"));
    return ExitStatus::Success;
}

} // namespace

int RunFlash(ReaderAccess& reader, const QString& imageFile, const CliEnvironment& environment,
             CliReport& report, FlashProgress::Stop stop) {
    const QString image = QDir::toNativeSeparators(QFileInfo(imageFile).absoluteFilePath());
    FlashProgress progress(report, environment.sleep, environment.interrupted, stop);
    try {
        CliOutcome makerMark;
        const CliOutcome flashed = reader.flash(image, progress, makerMark);
        progress.finish();
        if (!flashed.ok())
            return fail(report, flashed);
        // A reader without its maker mark is not admitted at the next connect: the run failed.
        if (!makerMark.ok())
            report.message(makerMark.error, QStringLiteral("Ошибка!"), true);
        report.line(QStringLiteral("Прошивка считывателя успешно обновлена!"));
        if (!makerMark.ok())
            report.error(makerMark.error);
        return makerMark.status;
    } catch (const FlashInterrupted& interrupted) {
        progress.finish();
        report.error(interrupted.afterErase
                         ? QStringLiteral("Обновление прервано после удаления старой прошивки: считыватель "
                                          "ждёт в режиме обновления (загрузчике) новой прошивки. Повторите "
                                          "обновление.")
                         : QStringLiteral("Обновление прервано до удаления старой прошивки: прошивка "
                                          "считывателя не изменена."));
        return ExitStatus::OperationFailed;
    }
}

CliOutcome CheckConfigurationFileInput(const QString& fileName) {
    // Whether a file imports does not depend on the record it lands on.
    ConfigurationPlan plan;
    const Outcome usable = PlanConfigurationFile(TQRReader(), fileName, plan);
    return {ExitStatus::Of(usable.kind), usable.text, usable.details};
}

CliOutcome CheckFirmwareImageInput(const QString& imageFile) {
    try {
        const QString refusal = FirmwareImageRefusal(QFileInfo(imageFile).absoluteFilePath());
        if (!refusal.isEmpty())
            return CliOutcome::failure(ExitStatus::InputFile, refusal);
    } catch (const EInOutError& e) {
        return CliOutcome::failure(ExitStatus::InputFile, e.message());
    }
    return {};
}

int RunOnConnectedReader(ReaderAccess& reader, const CliRequest& request, const CliEnvironment& environment,
                         CliReport& report) {
    const CliOutcome guarded = CheckReaderGuards(reader.record(), request.guards);
    if (!guarded.ok())
        return fail(report, guarded);
    switch (request.command) {
    case Command::Info:
        return info(reader, report);
    case Command::Read:
        return read(reader, request, report);
    case Command::Load:
        if (const CliOutcome family = CheckConfigFileFamily(reader.record(), request.file, request.guards);
            !family.ok())
            return fail(report, family);
        return load(reader, request, report);
    case Command::Default:
        return load(reader, request, report);
    case Command::Set:
        return set(reader, request, report);
    case Command::Flash:
        return RunFlash(reader, request.file, environment, report);
    case Command::Help:
    case Command::Line:
        break;
    }
    return ExitStatus::Success;
}

int RunCommand(const CliRequest& request, const CliEnvironment& environment, CliReport& report) {
    // Checks that cost nothing on the reader come first: a file that cannot be used is refused
    // before the link opens.
    const CliOutcome input = request.command == Command::Load    ? CheckConfigurationFileInput(request.file)
                             : request.command == Command::Flash ? CheckFirmwareImageInput(request.file)
                                                                 : CliOutcome();
    if (!input.ok())
        return fail(report, input);
    if (request.command == Command::Line)
        return RunLineStation(request, environment, report);

    const std::unique_ptr<ReaderAccess> reader = MakeReaderAccess(environment.openLink());
    // A reader may wait in its bootloader for an update: without guards the flash does not need
    // it to answer first.
    if (request.command == Command::Flash && !request.guards.any())
        return RunFlash(*reader, request.file, environment, report);

    const CliOutcome connected = reader->connect();
    if (!connected.ok())
        return fail(report, connected);
    // The link closes on every way out, an error included.
    ScopeExit disconnect([&reader] { reader->disconnect(); });
    return RunOnConnectedReader(*reader, request, environment, report);
}
