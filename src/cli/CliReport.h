#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QIODevice;

// Where a run writes: standard output and error, and whether the output is a terminal.
struct CliStreams {
    QIODevice* out = nullptr;
    QIODevice* err = nullptr;
    bool terminal = false;
};

// What a run reports. Human text goes out as it comes (results on standard output, errors on
// standard error); with --json nothing is written until the end, when one JSON object goes to
// standard output: command, result, status, values, changes, log, messages and error.
class CliReport {
public:
    CliReport(const CliStreams& streams, bool json, const QString& command);

    bool json() const { return json_; }
    const CliStreams& streams() const { return streams_; }

    // A line of human text on standard output (nothing with --json).
    void line(const QString& text);
    // Raw bytes on standard output (nothing with --json).
    void raw(const QByteArray& bytes);
    // Text for the standard error stream, also with --json (progress, warnings).
    void note(const QString& text);
    // A named value for the JSON object; the human text is the caller's.
    void value(const QString& name, const QJsonValue& value);
    // A value that changes: "name: old -> new" as printed, the values and their texts as the
    // pages show them in the JSON object.
    void change(const QString& name, const QJsonValue& before, const QJsonValue& after,
                const QString& textBefore, const QString& textAfter, const QString& printedBefore,
                const QString& printedAfter);
    // A line of a procedure's log; a failure line also counts as a message.
    void logLine(const QString& text);
    // A message the program would have shown in a box; errors and warnings go to standard error.
    void message(const QString& text, const QString& title, bool failure);
    // The failure that ends the run; standard error in human text, and the day's log in the
    // window's form of an error box.
    void error(const QString& text);
    // A member of the JSON object beside the standard ones (history's records).
    void member(const QString& name, const QJsonValue& value);

    // What the run has reported so far.
    const QJsonArray& changeList() const { return changes_; }
    // The change lines as the human text shows them.
    const QStringList& changeLines() const { return changeLines_; }
    const QString& errorText() const { return error_; }
    // The boxes' texts, for a caller that reports the run in its own way.
    const QJsonArray& messages() const { return messages_; }

    // Writes the JSON object when asked for one; returns the status. Standard output that could
    // not be written turns a success into a failure that names the system's reason.
    int finish(int status);

private:
    void write(QIODevice* device, const QString& text);
    void put(QIODevice* device, const QByteArray& bytes);

    CliStreams streams_;
    bool json_;
    QString command_;
    QJsonObject values_;
    QJsonObject members_;
    QJsonArray changes_;
    QStringList changeLines_;
    QJsonArray log_;
    QJsonArray messages_;
    QString error_;
    // Why standard output could not be written; empty while it could.
    QString outFailure_;
};

// A text as a terminal shows it: the product's "\r" line breaks become "\n".
QString ConsoleText(QString text);
