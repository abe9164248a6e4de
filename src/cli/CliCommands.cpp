/*
 * Carries out one parsed request against a reader, telling the outcome through CliReport and
 * keeping a RunHistory entry. RunCommand lists history without a reader, checks inputs that cost
 * nothing on the reader, hands line runs to the station, and otherwise builds a ReaderAccess,
 * connects (except for an unguarded flash) and dispatches to info, read, load or default, set,
 * restore or flash. Every write reports its changes, puts them in the day's log, writes, then
 * commits the history entry before the result is printed. Each failure goes through fail, whose
 * exit status follows only the outcome's kind. While connected, the entry learns the reader's
 * record before the command and again when the link closes.
 */
#include "cli/CliCommands.h"

#include "base/AppError.h"
#include "base/ExitStatus.h"
#include "base/Files.h"
#include "base/ScopeExit.h"
#include "cli/CliReport.h"
#include "cli/FlashProgress.h"
#include "cli/HistoryCommand.h"
#include "cli/LineStation.h"
#include "cli/ReaderAccess.h"
#include "cli/ReaderGuards.h"
#include "cli/RunHistory.h"
#include "config/ConfigFileFamily.h"
#include "config/ConfigurationFile.h"
#include "config/ConfigurationText.h"
#include "config/ReaderCatalogue.h"
#include "context/ConfigurationPlan.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "reader/ReaderLink.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace {
using Command = CliRequest::Command;

// Success lines for a load from a file and for the default configuration; the history commits the
// same text when the write succeeds.
const QString Written = QStringLiteral("Конфигурация успешно считана и записана в считыватель!");
const QString DefaultWritten = QStringLiteral("Конфигурация по умолчанию успешно записана в считыватель!");

// A write of several blocks that stopped part-way says what it left in the reader.
bool stoppedPartWay(const WrittenBlocks& blocks) {
    // Example: one block written and two not gives true; a single block that failed gives a total
    // of one and false; all written leaves notWritten empty and gives false. A one-block failure
    // thus shows only its error.
    return !blocks.notWritten.empty() && blocks.written.size() + blocks.notWritten.size() > 1;
}

// Blocks, after a write, names what the write left in the reader when it stopped part-way.
int fail(CliReport& report, const Outcome& outcome, const WrittenBlocks& blocks = {}) {
    // Details, when there are any, are shown in a message captioned as an error and go into the
    // box log; empty details add neither.
    if (!outcome.details.isEmpty()) {
        report.message(outcome.details, QStringLiteral("Ошибка!"), true);
        WriteBoxLogLine(QStringLiteral("Ошибка!"), outcome.details);
    }
    report.error(outcome.text);
    if (stoppedPartWay(blocks)) {
        // JSON gets the block keys as two arrays; the prose note is printed only outside JSON,
        // while the box log takes it in both modes.
        report.value(QStringLiteral("written"), QJsonArray::fromStringList(BlockKeys(blocks.written)));
        report.value(QStringLiteral("notWritten"), QJsonArray::fromStringList(BlockKeys(blocks.notWritten)));
        const QString text = WrittenBlocksText(blocks);
        if (!report.json())
            report.note(text);
        WriteBoxLogLine(QStringLiteral("Ошибка!"), text);
    }
    // The status depends on the outcome's kind alone, not on whether blocks were partly written.
    return ExitStatus::Of(outcome.kind);
}

// What the history keeps of a failure: the step's own text, the command's, what took.
QString failureText(const Outcome& outcome, const WrittenBlocks& blocks = {}) {
    QStringList lines;
    // Details come first, then the command's text; empty ones are dropped, so a failure with
    // neither and no partial write yields an empty string.
    for (const QString& line : {outcome.details, outcome.text})
        if (!line.isEmpty())
            lines << ConsoleText(line);
    if (stoppedPartWay(blocks))
        lines << WrittenBlocksText(blocks);
    return lines.join(u'\n');
}

// The changes go into the day's log as they are about to be written.
void logChanges(const CliReport& report) {
    for (const QString& line : report.changeLines())
        WriteLogFileLine(line);
}

// The record of a write goes in before the write's outcome is told.
void recordWrite(ReaderAccess& reader, const Outcome& written, const WrittenBlocks& blocks,
                 const QString& success, RunHistory& history) {
    // The entry's after state is the record as it stands once the write returned, which after a
    // partial write holds only some of the changes.
    history.entry().setAfter(&reader.record());
    history.commit(ExitStatus::Of(written.kind), written.ok() ? success : failureText(written, blocks));
}

QString cardFormat(const TQRReader& record) {
    return CardFamilyName(record.FReaderModel);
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
    // Simple and All have no heading text of their own and fall through to the empty string.
    case BlockGroup::All:
        break;
    }
    return "";
}

QJsonValue jsonValue(const ReaderValue& value, const TQRReader& record) {
    // Text values go to JSON as strings and all others as numbers.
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
    // Whatever a script does with the rest, a simulated reader is never taken for a real one.
    if (reader.virtualReader()) {
        report.line(QStringLiteral("Связь: ") + ReaderLink::VirtualReaderText);
        report.value(QStringLiteral("link"), ReaderLink::VirtualReaderText);
    }
    // Reported in JSON for every reader, false included, unlike the link line above.
    report.value(QStringLiteral("virtualReader"), reader.virtualReader());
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

    // Starts empty, so the first value always opens a heading; a new heading is printed whenever a
    // value's block differs from the one before, so ReaderValues must list each block's values
    // together to get one heading per block.
    std::optional<BlockGroup> block;
    for (const ReaderValue& value : ReaderValues()) {
        if (block != value.block) {
            block = value.block;
            report.line(QString());
            report.line(QString::fromUtf8(blockTitle(value.block)) + u':');
        }
        const QString name = QLatin1String(value.name);
        // A value this reader lacks gets a text line but no JSON key.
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
    // When the text cannot be made, nothing is printed or saved and the status is OperationFailed.
    if (!reader.record().ExportConfiguration(text)) {
        report.error(QStringLiteral("Не удалось составить текст конфигурации"));
        return ExitStatus::OperationFailed;
    }
    // The configuration text is in the JSON report whether or not a file is named.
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
        // A file that cannot be saved gives the InputFile status rather than OperationFailed.
        return ExitStatus::InputFile;
    }
    report.value(QStringLiteral("file"), QDir::toNativeSeparators(request.output));
    report.line(QStringLiteral("Конфигурация сохранена в файл ") + QuotedFileName(request.output));
    return ExitStatus::Success;
}

// Prints what the prepared configuration changes and, unless it is a dry run, writes it.
int writePrepared(ReaderAccess& reader, const PreparedConfiguration& prepared, const CliRequest& request,
                  const QString& success, CliReport& report, RunHistory& history) {
    // Compares the record read at connect with the prepared one; values the prepared configuration
    // could not carry to this reader are listed after the changes.
    const std::vector<const ReaderValue*> changes = ConfigurationChanges(reader.record(), prepared.record);
    for (const ReaderValue* value : changes)
        reportChange(report, *value, reader.record(), prepared.record);
    for (const ReaderValue* value : prepared.leftOut)
        report.line(NotCarriedText(*value, reader.record(), false));
    // Unlike set, an unchanged configuration does not return here: outside a dry run it is still
    // written.
    if (changes.empty())
        report.line(QStringLiteral("Конфигурация в считывателе уже такая же."));
    report.value(QStringLiteral("dryRun"), request.dryRun);
    // A dry run returns before anything reaches the day's log, the reader or the history commit of
    // a write.
    if (request.dryRun) {
        report.line(QStringLiteral("Пробный запуск: в считыватель ничего не записано."));
        return ExitStatus::Success;
    }
    // The log gets the changes before the write, so it holds them even when the write fails
    // part-way.
    logChanges(report);
    WrittenBlocks blocks;
    const Outcome written = reader.writeConfiguration(prepared.record, blocks);
    recordWrite(reader, written, blocks, success, history);
    if (!written.ok())
        return fail(report, written, blocks);
    report.line(success);
    return ExitStatus::Success;
}

int load(ReaderAccess& reader, const CliRequest& request, CliReport& report, RunHistory& history) {
    PreparedConfiguration prepared;
    const bool file = request.command == Command::Load;
    // The default archive is named in the entry before preparing, so it is there even when
    // preparing the default fails.
    if (history.wanted() && !file)
        history.entry().setFile(reader.defaultArchive());
    const Outcome outcome =
        file ? reader.prepareFile(request.file, prepared) : reader.prepareDefault(prepared);
    if (!outcome.ok())
        return fail(report, outcome);
    return writePrepared(reader, prepared, request, file ? Written : DefaultWritten, report, history);
}

// The configuration the reader held before the record's operation goes back, as a file would.
int restore(ReaderAccess& reader, const CliRequest& request, const HistoryRecord& record, CliReport& report,
            RunHistory& history) {
    report.value(QStringLiteral("record"), record.id);
    PreparedConfiguration prepared;
    // The earlier text goes through the same preparing as a file, so values this reader lacks are
    // left out and listed.
    if (const Outcome outcome = reader.prepareText(record.configBefore, prepared); !outcome.ok())
        return fail(report, outcome);
    return writePrepared(
        reader, prepared, request,
        QStringLiteral("Конфигурация до операции №%1 записана в считыватель!").arg(record.id), report,
        history);
}

int set(ReaderAccess& reader, const CliRequest& request, CliReport& report, RunHistory& history) {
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
        // The parsed value is dereferenced unchecked as well, and refusal is not read here.
        const int number = *ParseSettableValue(value, text, refusal);
        // Compared with the record read at connect; an assignment equal to it changes nothing and
        // does not mark its block.
        if (number == value.number(held))
            continue;
        value.setNumber(changed, number);
        // Only blocks holding a changed value are written: changing one Wiegand value alone writes
        // just the Wiegand block.
        blocks.insert(value.block);
        reportChange(report, value, held, changed);
    }
    report.value(QStringLiteral("dryRun"), request.dryRun);
    // Nothing differs: success without a write, decided before the dry-run check.
    if (blocks.empty()) {
        report.line(QStringLiteral("Значения в считывателе уже такие же, записывать нечего."));
        return ExitStatus::Success;
    }
    if (request.dryRun) {
        report.line(QStringLiteral("Пробный запуск: в считыватель ничего не записано."));
        return ExitStatus::Success;
    }
    logChanges(report);
    WrittenBlocks went;
    const Outcome written = reader.writeBlocks(changed, blocks, went);
    const QString success = QStringLiteral("Параметры успешно записаны в считыватель!");
    recordWrite(reader, written, went, success, history);
    if (!written.ok())
        return fail(report, written, went);
    report.line(success);
    return ExitStatus::Success;
}

} // namespace

int RunFlash(ReaderAccess& reader, const QString& imageFile, const CliEnvironment& environment,
             CliReport& report, RunHistory& history, FlashProgress::Stop stop) {
    // The flash gets the image as an absolute path with native separators.
    const QString image = QDir::toNativeSeparators(QFileInfo(imageFile).absoluteFilePath());
    FlashProgress progress(report, environment.sleep, environment.interrupted, stop);
    Outcome makerMark;
    Outcome flashed = reader.flash(image, progress, makerMark);
    // Progress is finished before any outcome is told, so its output ends ahead of the error or
    // success lines.
    progress.finish();
    if (!flashed.ok()) {
        // The reader has no firmware of its own now: only another update brings it back. An
        // interrupted update says so itself.
        if (progress.erased() && flashed.kind != FailureKind::Cancelled &&
            ExitStatus::Of(flashed.kind) == ExitStatus::OperationFailed)
            flashed.text += QStringLiteral("\rСчитыватель ждёт в режиме обновления (загрузчике). Чтобы "
                                           "завершить обновление, запустите kavroqr-cli flash ещё раз.");
        history.commit(ExitStatus::Of(flashed.kind), failureText(flashed));
        return fail(report, flashed);
    }
    const QString success = QStringLiteral("Прошивка считывателя успешно обновлена!");
    // The status comes from the maker mark: firmware written but a failed mark still ends the run
    // with that failure's status.
    const int status = ExitStatus::Of(makerMark.kind);
    // The entry takes the firmware the reader reports after flashing; the commit text adds the
    // mark's text on its own line when the mark failed.
    if (history.wanted())
        history.entry().setFirmwareAfter(reader.flashedFirmware());
    history.commit(status, makerMark.ok() ? success : success + u'\n' + makerMark.text);
    // A reader without its maker mark is not admitted at the next connect: the run failed.
    if (!makerMark.ok())
        report.message(makerMark.text, QStringLiteral("Ошибка!"), true);
    report.line(success);
    if (!makerMark.ok())
        report.error(makerMark.text);
    return status;
}

Outcome CheckConfigurationFileInput(const QString& fileName) {
    // Whether a file imports does not depend on the record it lands on.
    ConfigurationPlan plan;
    // A default-constructed record stands under the plan, and the plan is discarded: only the
    // outcome is returned.
    return PlanConfigurationFile(TQRReader(), fileName, plan);
}

Outcome CheckFirmwareImageInput(const QString& imageFile) {
    try {
        // A non-empty refusal and an error reading the image both become Input failures before any
        // link opens.
        const QString refusal = FirmwareImageRefusal(QFileInfo(imageFile).absoluteFilePath());
        if (!refusal.isEmpty())
            return Outcome::Error(FailureKind::Input, refusal);
    } catch (const EInOutError& e) {
        return Outcome::Error(FailureKind::Input, e.message());
    }
    return Outcome::Success();
}

int RunOnConnectedReader(ReaderAccess& reader, const CliRequest& request, const CliEnvironment& environment,
                         CliReport& report, RunHistory& history, const HistoryRecord* restored) {
    // Guards are checked against the record read at connect, ahead of every command, so a reader
    // that fails them is never written.
    if (const Outcome guarded = CheckReaderGuards(reader.record(), request.guards); !guarded.ok())
        return fail(report, guarded);
    switch (request.command) {
    case Command::Info:
    case Command::Read:
        // The connect is the operation on the reader; it went through.
        if (history.wanted())
            history.entry().setAfter(&reader.record());
        history.commit(ExitStatus::Success, QString());
        return request.command == Command::Info ? info(reader, report) : read(reader, request, report);
    case Command::Load:
        // The family check needs the connected reader's record, which is why it comes here and not
        // with the input checks.
        if (const Outcome family = CheckConfigFileFamily(reader.record(), request.file, request.guards);
            !family.ok())
            return fail(report, family);
        return load(reader, request, report, history);
    case Command::Default:
        return load(reader, request, report, history);
    case Command::Set:
        return set(reader, request, report, history);
    case Command::Restore:
        // Without a record, restore returns Unexpected.
        return restored ? restore(reader, request, *restored, report, history) : ExitStatus::Unexpected;
    case Command::Flash:
        return RunFlash(reader, request.file, environment, report, history);
    case Command::Help:
    case Command::Line:
    case Command::History:
        // Help, Line and History do nothing on a reader and fall through to Success.
        break;
    }
    return ExitStatus::Success;
}

namespace {
// Checks that cost nothing on the reader come first: a file that cannot be used is refused
// before the link opens, and so is a history record without a configuration to restore.
Outcome checkInput(const CliRequest& request, std::optional<HistoryRecord>& record) {
    // Load and Flash check their file and Restore its record; every other command passes.
    if (request.command == Command::Load)
        return CheckConfigurationFileInput(request.file);
    if (request.command == Command::Flash)
        return CheckFirmwareImageInput(request.file);
    // RestorableRecord fills record, which RunCommand keeps for the restore.
    if (request.command == Command::Restore)
        return RestorableRecord(request.recordId, record);
    return Outcome::Success();
}

int runOnReader(ReaderAccess& reader, const CliRequest& request, const CliEnvironment& environment,
                const std::optional<HistoryRecord>& restored, CliReport& report, RunHistory& history) {
    // A reader may wait in its bootloader for an update: without guards the flash does not need
    // it to answer first.
    if (request.command == Command::Flash && !request.guards.any())
        return RunFlash(reader, request.file, environment, report, history);

    const Outcome connected = reader.connect();
    if (!connected.ok())
        return fail(report, connected);
    const bool flash = request.command == Command::Flash;
    // A flash records no configuration before or after; RunFlash gives the entry the firmware
    // instead.
    if (history.wanted() && !flash)
        history.entry().setBefore(&reader.record());
    // The link closes on every way out, an error included; the history learns what the reader
    // holds then (a flash records the firmware it reports instead).
    ScopeExit disconnect([&reader, &history, flash] {
        if (history.wanted() && !flash)
            history.entry().setAfter(&reader.record());
        reader.disconnect();
    });
    // The record goes on as a pointer, null when there is none.
    return RunOnConnectedReader(reader, request, environment, report, history,
                                restored ? &*restored : nullptr);
}
} // namespace

int RunCommand(const CliRequest& request, const CliEnvironment& environment, CliReport& report) {
    // History listing needs neither an input check nor a reader.
    if (request.command == Command::History)
        return ListHistory(request, report);
    std::optional<HistoryRecord> restored;
    const Outcome input = checkInput(request, restored);
    if (!input.ok())
        return fail(report, input);
    // The line station runs without the RunHistory and ReaderAccess made below.
    if (request.command == Command::Line)
        return RunLineStation(request, environment, report);

    RunHistory history(request, report);
    // The verify flag is fixed here for every write this reader access makes.
    const std::unique_ptr<ReaderAccess> reader = MakeReaderAccess(environment.openLink(), request.verify);
    int status = ExitStatus::Unexpected;
    try {
        status = runOnReader(*reader, request, environment, restored, report, history);
    } catch (const std::exception& e) {
        history.commit(ExitStatus::Unexpected, ErrorText(e));
        throw;
    }
    // A run that ended before its command recorded it (no reader, an unusable default archive).
    history.commit(status, report.errorText());
    return status;
}
