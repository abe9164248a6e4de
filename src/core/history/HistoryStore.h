#pragma once

#include "base/Outcome.h"
#include "history/HistoryRecord.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Which records a listing shows; an empty condition lets every record through.
struct HistoryFilter {
    QDateTime since;
    QString model;     // part of the model name, without regard to case
    QString operation; // without regard to case
    bool failedOnly = false;
    int newest = 0; // only the newest records, when above 0
};

// The history of operations on readers: an SQLite database beside the daily logs, written by
// the window and the command line alike. Each record is committed on its own before its
// operation's success is reported; SQLite's journal keeps a committed record through a crash.
// The schema carries its version, so that a later program adds fields by a migration step.
//
// Every call opens the database and closes it again: the window and kavroqr-cli run one after
// another, and a listing may run beside either of them (a writer waits for the other a while).
class HistoryStore {
public:
    static constexpr int SchemaVersion = 1;

    // Logs/history.sqlite beside the daily logs, wherever those live.
    static QString DefaultPath();

    explicit HistoryStore(QString path = DefaultPath());

    const QString& path() const { return path_; }

    // Each fails with the reason alone as its text; the caller says what it was about.
    // Appends the record and commits it; its id is set.
    Outcome Append(HistoryRecord& record) const;
    // The records the filter lets through, oldest first. A history that does not exist yet is empty.
    Outcome List(const HistoryFilter& filter, std::vector<HistoryRecord>& records) const;
    // The record with the id; nothing when there is none.
    Outcome Find(qint64 id, std::optional<HistoryRecord>& record) const;

private:
    QString path_;
};
