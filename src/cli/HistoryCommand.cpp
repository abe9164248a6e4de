/*
 * Turns the records the history store lists into three forms: a JSON array of per-record objects,
 * CSV bytes for a spreadsheet, and indented text lines for a person. ListHistory reads the
 * filtered records, always hands the report the JSON array and the store path, then either writes
 * the CSV raw or prints each record. One CsvColumns table drives both the CSV header and every
 * row, so their columns always match. changesText flattens a record's changes array for both CSV
 * and text output. RestorableRecord looks up one record by id and refuses it unless it kept the
 * configuration from before its operation.
 */
#include "cli/HistoryCommand.h"

#include "base/ExitStatus.h"
#include "cli/CliReport.h"
#include "history/HistoryStore.h"
#include "log/DailyLog.h"

#include <QJsonObject>

namespace {
// The columns of the CSV, in order, with how each record fills them.
struct CsvColumn {
    // Header text of the column.
    const char* name;
    // Plain function pointer; the captureless lambdas in the table convert to it.
    QString (*value)(const HistoryRecord&);
};

// Quotes only when the text holds a comma, a quote, CR or LF, doubling each inner quote. Example:
// a"b,c contains a comma, becomes a""b,c, and is returned as "a""b,c".
QString csvField(QString text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + text + u'"';
}

// One "name: old -> new" part per change, joined by "; ". An empty array gives an empty string,
// which printRecord then skips. Example: {"name":"beep","old":1,"new":0,"newText":"off"} gives
// "beep: 1 -> 0 (off)".
QString changesText(const QJsonArray& changes) {
    QStringList lines;
    for (const QJsonValue& value : changes) {
        const QJsonObject change = value.toObject();
        const auto shown = [&change](const char* valueKey, const char* textKey) {
            // Going through QVariant turns numbers and booleans into text as well as strings.
            const QString raw = change.value(QLatin1String(valueKey)).toVariant().toString();
            const QString text = change.value(QLatin1String(textKey)).toString();
            // The readable text is added in parentheses only when it exists and differs from the
            // raw value.
            return text.isEmpty() || text == raw ? raw : QStringLiteral("%1 (%2)").arg(raw, text);
        };
        lines << QStringLiteral("%1: %2 -> %3")
                     .arg(change.value(QLatin1String("name")).toString(), shown("old", "oldText"),
                          shown("new", "newText"));
    }
    return lines.join(QStringLiteral("; "));
}

QString resultText(const HistoryRecord& record) {
    return QLatin1String(record.ok ? "ok" : "failed");
}

// CSV and JSON carry UTC ISO time, so exports do not depend on the machine's zone; printRecord
// shows local time instead.
QString utcText(const HistoryRecord& record) {
    return record.time.toUTC().toString(Qt::ISODate);
}

// The order here is the CSV column order; the JSON object in HistoryRecordJson lists the same keys
// in a different order.
const CsvColumn CsvColumns[] = {
    {"id", [](const HistoryRecord& r) { return QString::number(r.id); }},
    {"time", utcText},
    {"program", [](const HistoryRecord& r) { return r.program; }},
    {"computer", [](const HistoryRecord& r) { return r.computer; }},
    {"user", [](const HistoryRecord& r) { return r.user; }},
    {"operation", [](const HistoryRecord& r) { return r.operation; }},
    {"maker", [](const HistoryRecord& r) { return r.maker; }},
    {"model", [](const HistoryRecord& r) { return r.model; }},
    {"cardFormat", [](const HistoryRecord& r) { return r.cardFormat; }},
    {"firmwareBefore", [](const HistoryRecord& r) { return r.firmwareBefore; }},
    {"firmwareAfter", [](const HistoryRecord& r) { return r.firmwareAfter; }},
    {"file", [](const HistoryRecord& r) { return r.fileName; }},
    {"fileSha256", [](const HistoryRecord& r) { return r.fileSha256; }},
    {"changes", [](const HistoryRecord& r) { return changesText(r.changes); }},
    {"result", resultText},
    {"status", [](const HistoryRecord& r) { return QString::number(r.status); }},
    {"message", [](const HistoryRecord& r) { return r.message; }},
    {"configBefore", [](const HistoryRecord& r) { return r.configBefore; }},
    {"configAfter", [](const HistoryRecord& r) { return r.configAfter; }},
};

// The header row comes first, then one row per record. Every row ends in CRLF, the last one
// included. An empty list gives the header alone.
QByteArray csvOf(const std::vector<HistoryRecord>& records) {
    QStringList rows;
    QStringList header;
    for (const CsvColumn& column : CsvColumns)
        header << QLatin1String(column.name);
    rows << header.join(u',');
    for (const HistoryRecord& record : records) {
        QStringList fields;
        for (const CsvColumn& column : CsvColumns)
            fields << csvField(column.value(record));
        rows << fields.join(u',');
    }
    // The byte order mark tells a spreadsheet that the text is UTF-8 (the Cyrillic messages).
    return "\xEF\xBB\xBF" + (rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// One summary line (number, local time, operation, model or "-", program, result, status), then an
// indented line for each detail that is not empty.
void printRecord(const HistoryRecord& record, CliReport& report) {
    report.line(QStringLiteral("№%1  %2  %3  %4  %5  %6 (%7)")
                    .arg(record.id)
                    .arg(LogTimeStamp(record.time.toLocalTime()), record.operation,
                         record.model.isEmpty() ? QStringLiteral("-") : record.model, record.program,
                         record.ok ? QStringLiteral("успешно") : QStringLiteral("ошибка"))
                    .arg(record.status));
    const std::pair<const char*, QString> details[] = {
        {"файл", record.fileName},
        {"прошивка", record.firmwareBefore == record.firmwareAfter || record.firmwareAfter.isEmpty()
                         ? record.firmwareBefore
                         : record.firmwareBefore + QStringLiteral(" -> ") + record.firmwareAfter},
        {"изменения", changesText(record.changes)},
        {"сообщение", ConsoleText(record.message).replace(u'\n', QStringLiteral(" "))},
    };
    for (const auto& [label, text] : details)
        if (!text.isEmpty())
            report.line(QStringLiteral("    %1: %2").arg(QString::fromUtf8(label), text));
}
} // namespace

// Unlike the CSV, the changes stay a JSON array here instead of flattened text.
QJsonObject HistoryRecordJson(const HistoryRecord& record) {
    return {
        {"id", record.id},
        {"time", utcText(record)},
        {"program", record.program},
        {"computer", record.computer},
        {"user", record.user},
        {"operation", record.operation},
        {"maker", record.maker},
        {"model", record.model},
        {"cardFormat", record.cardFormat},
        {"firmwareBefore", record.firmwareBefore},
        {"firmwareAfter", record.firmwareAfter},
        {"file", record.fileName},
        {"fileSha256", record.fileSha256},
        {"changes", record.changes},
        {"configBefore", record.configBefore},
        {"configAfter", record.configAfter},
        {"result", resultText(record)},
        {"status", record.status},
        {"message", record.message},
    };
}

// A store that cannot be read ends the command with the input-file status and no output. Otherwise
// the JSON members are set in both modes before the CSV/text split.
int ListHistory(const CliRequest& request, CliReport& report) {
    const HistoryStore store;
    std::vector<HistoryRecord> records;
    if (const Outcome listed = store.List(request.filter, records); !listed) {
        report.error(QStringLiteral("Не удалось прочитать журнал операций: ") + listed.text);
        return ExitStatus::InputFile;
    }
    QJsonArray json;
    for (const HistoryRecord& record : records)
        json.append(HistoryRecordJson(record));
    report.member(QStringLiteral("records"), json);
    report.value(QStringLiteral("path"), store.path());
    // CSV mode returns before the text lines and before the empty-list notice.
    if (request.csv) {
        report.raw(csvOf(records));
        return ExitStatus::Success;
    }
    if (records.empty())
        report.line(QStringLiteral("В журнале операций нет таких записей."));
    for (const HistoryRecord& record : records)
        printRecord(record, report);
    return ExitStatus::Success;
}

// Three checks in order: a failed lookup keeps the store's failure kind; a missing id and a record
// without configBefore are input failures. In the last case, record still holds the record that
// was found.
Outcome RestorableRecord(qint64 id, std::optional<HistoryRecord>& record) {
    if (const Outcome found = HistoryStore().Find(id, record); !found)
        return Outcome::Error(found.kind,
                              QStringLiteral("Не удалось прочитать журнал операций: ") + found.text);
    if (!record)
        return Outcome::Error(FailureKind::Input,
                              QStringLiteral("В журнале операций нет записи №%1!").arg(id));
    if (record->configBefore.isEmpty())
        return Outcome::Error(
            FailureKind::Input,
            QStringLiteral("Запись №%1 журнала операций не хранит конфигурацию считывателя до операции!")
                .arg(id));
    return Outcome::Success();
}
