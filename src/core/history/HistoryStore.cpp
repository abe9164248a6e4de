/*
 * Keeps history records in an SQLite file through a short-lived, uniquely named connection per
 * call. Each call of Append, List or Find that reaches the file makes a Connection. Opening it
 * sets full synchronisation and runs the migration steps inside an immediate transaction. The call
 * then runs one prepared statement, and the Connection's destructor closes and unregisters the
 * database. Rows hold UTC ISO times, the changes as compact JSON and the result as "ok" or
 * "failed", and recordOf reads them back in the order of Columns.
 */
#include "history/HistoryStore.h"

#include "base/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
// Each step brings the schema from the version before it to its own; a later program appends
// steps and never changes one, since histories of every earlier version are out there.
const std::vector<std::vector<const char*>> MigrationSteps = {
    // 1: the operations.
    {"CREATE TABLE operations ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " time TEXT NOT NULL,"
     " program TEXT NOT NULL,"
     " computer TEXT NOT NULL DEFAULT '',"
     " user TEXT NOT NULL DEFAULT '',"
     " operation TEXT NOT NULL,"
     " maker TEXT NOT NULL DEFAULT '',"
     " model TEXT NOT NULL DEFAULT '',"
     " card_format TEXT NOT NULL DEFAULT '',"
     " firmware_before TEXT NOT NULL DEFAULT '',"
     " firmware_after TEXT NOT NULL DEFAULT '',"
     " file_name TEXT NOT NULL DEFAULT '',"
     " file_sha256 TEXT NOT NULL DEFAULT '',"
     " changes TEXT NOT NULL DEFAULT '[]',"
     " config_before TEXT NOT NULL DEFAULT '',"
     " config_after TEXT NOT NULL DEFAULT '',"
     " result TEXT NOT NULL,"
     " status INTEGER NOT NULL,"
     " message TEXT NOT NULL DEFAULT '')",
     "CREATE INDEX operations_time ON operations (time)"},
};

// recordOf reads the columns by position in this order, so a column added by a migration step has
// to take the matching place here and there.
const char* const Columns = "id, time, program, computer, user, operation, maker, model, card_format, "
                            "firmware_before, firmware_after, file_name, file_sha256, changes, "
                            "config_before, config_after, result, status, message";

// Every stored time is UTC in ISO form with milliseconds, all of one width, so comparing the
// texts, as the listing's "time >= ?" does, compares the times.
QString timeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// The driver's reason follows after a colon when it says anything; otherwise only the caller's
// text remains.
QString failure(const QString& what, const QSqlError& error) {
    const QString why = error.text().trimmed();
    return why.isEmpty() ? what : what + QStringLiteral(": ") + why;
}

// One connection of this process to the file, closed and forgotten when it goes.
class Connection {
public:
    // The counter makes each connection's name unique within the process, so connections alive at
    // the same time never share a registered database.
    explicit Connection(const QString& path) : name_(QStringLiteral("kavroqr-history-%1").arg(++counter)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        // The other program may be writing its record just now.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    // The inner block lets the local handle go before removeDatabase, which otherwise warns that
    // the connection is still in use.
    ~Connection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // Opens the file and brings its schema up to this program's version. Empty, or why not.
    QString open() {
        // Checked first, so that a missing plugin gives a plain reason rather than an open
        // failure.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            return QStringLiteral("нет драйвера SQLite (QSQLITE)");
        QSqlDatabase database = db();
        if (!database.open())
            return failure(QStringLiteral("не удалось открыть базу"), database.lastError());
        QSqlQuery pragma(database);
        // A committed record is on the disk before the operation's success is told.
        pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        return migrate();
    }

    QString exec(const QString& statement) {
        QSqlQuery query(db());
        return query.exec(statement) ? QString() : failure(statement, query.lastError());
    }

private:
    // Runs every step from the file's version on, then records the new version, all in one
    // transaction; a failing statement rolls everything back, so the file stays at its old
    // version.
    QString migrate() {
        QSqlQuery query(db());
        // Taken for writing at once, so that two programs never migrate the same file together.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return failure(QStringLiteral("база занята"), query.lastError());
        // Read inside the transaction, so no other program can migrate between this read and the
        // steps.
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            const QString why =
                failure(QStringLiteral("не удалось прочитать версию базы"), query.lastError());
            exec(QStringLiteral("ROLLBACK"));
            return why;
        }
        // For a new file the version reads 0 and step 1 creates the table and its index; at
        // version 1 or above no step runs.
        const int version = query.value(0).toInt();
        // A newer program's history is used as it is: its steps only add.
        for (int step = version; step < int(MigrationSteps.size()); ++step)
            for (const char* statement : MigrationSteps[std::size_t(step)])
                if (QString why = exec(QLatin1String(statement)); !why.isEmpty()) {
                    exec(QStringLiteral("ROLLBACK"));
                    return why;
                }
        // A version at or above this program's is left unchanged.
        if (version < HistoryStore::SchemaVersion)
            exec(QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::SchemaVersion));
        // A failed COMMIT may leave the transaction open, so it is rolled back before the reason
        // is returned.
        if (QString why = exec(QStringLiteral("COMMIT")); !why.isEmpty()) {
            exec(QStringLiteral("ROLLBACK"));
            return why;
        }
        return QString();
    }

    static inline std::atomic<int> counter{0};
    QString name_;
};

// Reads a row selected with Columns: the eleven texts from program to fileSha256 sit at columns 2
// to 12, changes at 13, and so on to message at 18.
HistoryRecord recordOf(const QSqlQuery& query) {
    HistoryRecord record;
    record.id = query.value(0).toLongLong();
    record.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
    QString* const texts[] = {&record.program,    &record.computer,       &record.user,
                              &record.operation,  &record.maker,          &record.model,
                              &record.cardFormat, &record.firmwareBefore, &record.firmwareAfter,
                              &record.fileName,   &record.fileSha256};
    int column = 2;
    for (QString* text : texts)
        *text = query.value(column++).toString();
    // Text that is not a JSON array gives an empty array here rather than an error.
    record.changes = QJsonDocument::fromJson(query.value(column++).toString().toUtf8()).array();
    record.configBefore = query.value(column++).toString();
    record.configAfter = query.value(column++).toString();
    record.ok = query.value(column++).toString() == QLatin1String("ok");
    record.status = query.value(column++).toInt();
    record.message = query.value(column).toString();
    return record;
}

// Every store failure carries the Input kind, with the reason alone as its text.
Outcome unusable(const QString& why) {
    return Outcome::Error(FailureKind::Input, why);
}

Outcome opened(Connection& connection, const QString& path) {
    const QString why = connection.open();
    return why.isEmpty()
               ? Outcome::Success()
               : unusable(
                     QStringLiteral("журнал операций \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}
} // namespace

QString HistoryStore::DefaultPath() {
    return AppPaths::logDir() + QStringLiteral("history.sqlite");
}

HistoryStore::HistoryStore(QString path) : path_(std::move(path)) {}

// The folder is created first because SQLite creates the file but not its folders.
Outcome HistoryStore::Append(HistoryRecord& record) const {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return unusable(
            QStringLiteral("не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(folder)));
    Connection connection(path_);
    if (Outcome open = opened(connection, path_); !open)
        return open;
    QSqlQuery insert(connection.db());
    insert.prepare(QStringLiteral(
        "INSERT INTO operations (time, program, computer, user, operation, maker, model, card_format, "
        "firmware_before, firmware_after, file_name, file_sha256, changes, config_before, config_after, "
        "result, status, message) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values follow the placeholders' column order; changing one list without the other shifts
    // every value into the wrong column.
    const QVariant values[] = {
        timeText(record.time),
        record.program,
        record.computer,
        record.user,
        record.operation,
        record.maker,
        record.model,
        record.cardFormat,
        record.firmwareBefore,
        record.firmwareAfter,
        record.fileName,
        record.fileSha256,
        QString::fromUtf8(QJsonDocument(record.changes).toJson(QJsonDocument::Compact)),
        record.configBefore,
        record.configAfter,
        QLatin1String(record.ok ? "ok" : "failed"),
        record.status,
        record.message,
    };
    // A text the operation did not fill is stored empty, never as NULL.
    for (const QVariant& value : values)
        insert.addBindValue(value.typeId() == QMetaType::QString && value.toString().isNull()
                                ? QVariant(QStringLiteral(""))
                                : value);
    if (!insert.exec())
        return unusable(failure(QStringLiteral("запись не добавлена в журнал операций"), insert.lastError()));
    // The id is the one SQLite assigned to the row, so the caller's record now matches it.
    record.id = insert.lastInsertId().toLongLong();
    return Outcome::Success();
}

// Conditions and their values grow together, so placeholders and bound values stay in the same
// order; "1 = 1" keeps the WHERE valid when no filter is set.
Outcome HistoryStore::List(const HistoryFilter& filter, std::vector<HistoryRecord>& records) const {
    records.clear();
    if (!QFileInfo::exists(path_))
        return Outcome::Success();
    Connection connection(path_);
    if (Outcome open = opened(connection, path_); !open)
        return open;
    QStringList conditions{QStringLiteral("1 = 1")};
    QVariantList values;
    if (filter.since.isValid()) {
        conditions << QStringLiteral("time >= ?");
        values << timeText(filter.since);
    }
    if (!filter.model.isEmpty()) {
        // Both sides are lowered so the text matches anywhere in the model; SQLite's lower() folds
        // only ASCII letters, so other scripts match by exact case.
        conditions << QStringLiteral("instr(lower(model), lower(?)) > 0");
        values << filter.model;
    }
    if (!filter.operation.isEmpty()) {
        conditions << QStringLiteral("lower(operation) = lower(?)");
        values << filter.operation;
    }
    if (filter.failedOnly)
        conditions << QStringLiteral("result <> 'ok'");
    QString statement = QStringLiteral("SELECT %1 FROM operations WHERE %2 ORDER BY id DESC")
                            .arg(QLatin1String(Columns), conditions.join(QStringLiteral(" AND ")));
    // The rows come newest first so that LIMIT keeps the newest: newest = 3 over ids 1 to 10
    // selects 10, 9, 8, and the reversal below returns 8, 9, 10.
    if (filter.newest > 0)
        statement += QStringLiteral(" LIMIT %1").arg(filter.newest);
    QSqlQuery query(connection.db());
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return unusable(failure(QStringLiteral("журнал операций не прочитан"), query.lastError()));
    while (query.next())
        records.push_back(recordOf(query));
    std::reverse(records.begin(), records.end());
    return Outcome::Success();
}

// A missing file or an unknown id leaves the record empty and still reports success.
Outcome HistoryStore::Find(qint64 id, std::optional<HistoryRecord>& record) const {
    record.reset();
    if (!QFileInfo::exists(path_))
        return Outcome::Success();
    Connection connection(path_);
    if (Outcome open = opened(connection, path_); !open)
        return open;
    QSqlQuery query(connection.db());
    query.prepare(QStringLiteral("SELECT %1 FROM operations WHERE id = ?").arg(QLatin1String(Columns)));
    query.addBindValue(id);
    if (!query.exec())
        return unusable(failure(QStringLiteral("журнал операций не прочитан"), query.lastError()));
    if (query.next())
        record = recordOf(query);
    return Outcome::Success();
}
