/*
 * Collects what a kavroqr-cli run reports and decides what reaches the streams. In human mode,
 * text is written at once, to standard output or standard error. Meanwhile values, changes, log
 * lines, messages and the error are also kept, so that finish can emit one compact JSON object
 * when json is on. Every write goes through put, which remembers the first failed write to
 * standard output. finish turns that failure into a failing status, so it belongs at the very end
 * of the run.
 */
#include "cli/CliReport.h"

#include "base/ExitStatus.h"
#include "log/DailyLog.h"

#include <QIODevice>
#include <QJsonDocument>

CliReport::CliReport(const CliStreams& streams, bool json, const QString& command)
    : streams_(streams), json_(json), command_(command) {}

void CliReport::write(QIODevice* device, const QString& text) {
    put(device, text.toUtf8());
}

// A null device is skipped silently. Only a short or failed write to standard output is
// remembered, and only the first reason is kept; failures on standard error are not recorded.
void CliReport::put(QIODevice* device, const QByteArray& bytes) {
    if (!device)
        return;
    if (device->write(bytes) != bytes.size() && device == streams_.out && outFailure_.isEmpty())
        outFailure_ = device->errorString();
}

void CliReport::line(const QString& text) {
    if (!json_)
        write(streams_.out, ConsoleText(text) + u'\n');
}

void CliReport::raw(const QByteArray& bytes) {
    if (!json_)
        put(streams_.out, bytes);
}

void CliReport::note(const QString& text) {
    write(streams_.err, ConsoleText(text) + u'\n');
}

void CliReport::value(const QString& name, const QJsonValue& value) {
    values_.insert(name, value);
}

void CliReport::change(const QString& name, const QJsonValue& before, const QJsonValue& after,
                       const QString& textBefore, const QString& textAfter, const QString& printedBefore,
                       const QString& printedAfter) {
    // The JSON entry carries the raw values and their page texts, while the printed forms reach
    // only the human line kept in changeLines_.
    changes_.append(QJsonObject{
        {"name", name}, {"old", before}, {"new", after}, {"oldText", textBefore}, {"newText", textAfter}});
    changeLines_ << QStringLiteral("%1: %2 -> %3").arg(name, printedBefore, printedAfter);
    line(changeLines_.last());
}

void CliReport::logLine(const QString& text) {
    log_.append(text);
    line(text);
}

// The message is kept for the JSON object even with --json, where nothing else happens.
void CliReport::message(const QString& text, const QString& title, bool failure) {
    messages_.append(QJsonObject{{"title", title}, {"text", text}});
    if (json_)
        return;
    if (failure)
        write(streams_.err, ConsoleText(text) + u'\n');
    else
        line(text);
}

// A later call overwrites an earlier error text. The daily log gets the line even with --json.
void CliReport::error(const QString& text) {
    error_ = text;
    WriteBoxLogLine(QStringLiteral("Ошибка!"), text);
    if (!json_)
        write(streams_.err, ConsoleText(text) + u'\n');
}

void CliReport::member(const QString& name, const QJsonValue& value) {
    members_.insert(name, value);
}

int CliReport::finish(int status) {
    if (json_ && streams_.out) {
        QJsonObject result{
            {"command", command_},   {"result", status == ExitStatus::Success ? "ok" : "failed"},
            {"status", status},      {"values", values_},
            {"changes", changes_},   {"log", log_},
            {"messages", messages_},
        };
        if (!error_.isEmpty())
            result.insert("error", error_);
        // Members are inserted after the standard keys, so a member named like one of them
        // replaces it.
        for (auto member = members_.begin(); member != members_.end(); ++member)
            result.insert(member.key(), member.value());
        // Without a standard output device nothing is written. A failure of this write is caught
        // by put as well, and checked just below.
        put(streams_.out, QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
    }
    if (outFailure_.isEmpty())
        return status;
    // A script that reads nothing must not take the run for a success.
    write(streams_.err, QStringLiteral("Не удалось записать стандартный вывод: ") + outFailure_ + u'\n');
    // For example, Success with a closed output pipe returns InputFile, while a status that
    // already failed is kept as it is.
    return status == ExitStatus::Success ? ExitStatus::InputFile : status;
}

QString ConsoleText(QString text) {
    // "\r\n" must be replaced first; otherwise each half would turn into its own break. Example:
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
