// The history database on its own: what a record keeps, the listing's filters, the schema's
// version and migration, and a history that cannot be written.
#include "history/HistoryStore.h"
#include "config/QRReader.h"
#include "history/HistoryChanges.h"

#include <QDir>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
::testing::AssertionResult Succeeded(const Outcome& outcome) {
    // Turns an Outcome into a gtest result, so a failed store call prints the store's own text.
    if (outcome)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outcome.text.toStdString();
}

// Every field gets a value other than its default, so a column the store drops or mixes up shows
// in the round trip; the firmware texts follow the model, and status is 5 only when ok is false.
HistoryRecord sampleRecord(const QString& operation, const QString& model, bool ok, const QDateTime& time) {
    HistoryRecord record;
    record.time = time;
    record.program = QStringLiteral("kavroqr-cli");
    record.computer = QStringLiteral("stand-3");
    record.user = QStringLiteral("tech");
    record.operation = operation;
    record.maker = QStringLiteral("QUARN");
    record.model = model;
    record.cardFormat = QStringLiteral("EM-Marine");
    record.firmwareBefore = model + QStringLiteral("-1.0.3");
    record.firmwareAfter = model + QStringLiteral("-1.0.4");
    record.fileName = QStringLiteral("/line/линия.conf");
    record.fileSha256 = QString(64, u'a');
    record.changes = QJsonArray{QJsonObject{{"name", "Baud"}, {"old", 0}, {"new", 4}}};
    record.configBefore = QStringLiteral(R"({"Baud":0})");
    record.configAfter = QStringLiteral(R"({"Baud":4})");
    record.ok = ok;
    record.status = ok ? 0 : 5;
    record.message = QStringLiteral("Ошибка, код: -1\nЗаписаны в считыватель: параметры устройства.");
    return record;
}

// Runs statements on the file outside the store, as another program (or an older one) would.
void execOn(const QString& path, const QStringList& statements) {
    {
        // A connection of its own name keeps it apart from the store's connections; the inner
        // braces destroy the database and query objects before removeDatabase, which Qt needs so
        // that the connection is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "outside");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase("outside");
}

int userVersion(const QString& path) {
    int version = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        if (query.exec("PRAGMA user_version") && query.next())
            version = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("version");
    return version;
}
} // namespace

// Each test gets a fresh temporary folder, and the history's "Logs" folder is not in it until
// something makes it.
class HistoryStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath("Logs/history.sqlite"); }
    QTemporaryDir folder;
};

TEST_F(HistoryStoreTest, ARecordComesBackWithEveryFieldAndItsId) {
    const HistoryStore store(path());
    HistoryRecord first = sampleRecord("load", "Kavro-QR-VKE", false, QDateTime::currentDateTimeUtc());
    HistoryRecord second = sampleRecord("flash", "Kavro-QR-HM", true, QDateTime::currentDateTimeUtc());
    // Append fills in the id of the record it is given, which the checks below compare.
    ASSERT_TRUE(Succeeded(store.Append(first))) << "the folder is made when missing";
    ASSERT_TRUE(Succeeded(store.Append(second)));
    EXPECT_GT(second.id, first.id);

    std::vector<HistoryRecord> records;
    ASSERT_TRUE(Succeeded(store.List({}, records)));
    ASSERT_EQ(records.size(), 2u);
    // The listing is oldest first, so the first record appended comes back at the front.
    const HistoryRecord& back = records.front();
    EXPECT_EQ(back.id, first.id);
    // Times are compared as ISO text with milliseconds, so the store must keep the time to the
    // millisecond.
    EXPECT_EQ(back.time.toString(Qt::ISODateWithMs), first.time.toString(Qt::ISODateWithMs));
    // Each text field is checked through a member pointer, so one loop covers all fourteen.
    for (QString HistoryRecord::*text :
         {&HistoryRecord::program, &HistoryRecord::computer, &HistoryRecord::user, &HistoryRecord::operation,
          &HistoryRecord::maker, &HistoryRecord::model, &HistoryRecord::cardFormat,
          &HistoryRecord::firmwareBefore, &HistoryRecord::firmwareAfter, &HistoryRecord::fileName,
          &HistoryRecord::fileSha256, &HistoryRecord::configBefore, &HistoryRecord::configAfter,
          &HistoryRecord::message})
        EXPECT_EQ(back.*text, first.*text);
    EXPECT_EQ(back.changes, first.changes);
    EXPECT_FALSE(back.ok);
    EXPECT_EQ(back.status, 5);

    std::optional<HistoryRecord> found;
    ASSERT_TRUE(Succeeded(store.Find(second.id, found)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->operation, "flash");
    // An id with no record is no error: Find succeeds and leaves the optional empty.
    ASSERT_TRUE(Succeeded(store.Find(second.id + 1, found)));
    EXPECT_FALSE(found);
}

TEST_F(HistoryStoreTest, AListingShowsWhatTheFilterLetsThroughOldestFirst) {
    const HistoryStore store(path());
    // A fixed UTC time keeps the time filter's cases free of the clock and the time zone.
    const QDateTime day = QDateTime(QDate(2026, 12, 10), QTime(8, 0), Qt::UTC);
    HistoryRecord records[] = {
        sampleRecord("load", "Kavro-QR-VKE", true, day),
        sampleRecord("flash", "Kavro-QR-HM", false, day.addDays(1)),
        sampleRecord("Load", "Kavro-QR-VE", false, day.addDays(2)),
        sampleRecord("set", "Kavro-QR-VKE", true, day.addDays(3)),
    };
    for (HistoryRecord& record : records)
        ASSERT_TRUE(Succeeded(store.Append(record)));

    struct Case {
        HistoryFilter filter;
        std::vector<int> indexes;
    };
    // Traced through the records, the cases show: a time from which records are kept; a model
    // matched as a part of the name without case ("qr-vk" takes both VKE records); an operation
    // matched without case ("LOAD" takes "load" and "Load"); a flag keeping failed records only; a
    // count keeping the newest records, still oldest first; and all filters together narrowing to
    // record 2.
    const Case cases[] = {
        {{}, {0, 1, 2, 3}},
        {{day.addDays(2), {}, {}, false, 0}, {2, 3}},
        {{{}, "qr-vk", {}, false, 0}, {0, 3}},
        {{{}, {}, "LOAD", false, 0}, {0, 2}},
        {{{}, {}, {}, true, 0}, {1, 2}},
        {{{}, {}, {}, false, 2}, {2, 3}},
        {{day.addDays(1), "VE", "load", true, 0}, {2}},
        {{{}, "nothing", {}, false, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<HistoryRecord> listed;
        ASSERT_TRUE(Succeeded(store.List(c.filter, listed)));
        std::vector<qint64> ids;
        for (const HistoryRecord& record : listed)
            ids.push_back(record.id);
        std::vector<qint64> expected;
        for (int index : c.indexes)
            expected.push_back(records[index].id);
        // The filter's model and operation are printed to tell which case failed.
        EXPECT_EQ(ids, expected) << c.filter.model.toStdString() << c.filter.operation.toStdString();
    }
}

// A history that does not exist yet lists empty and is not made by the listing; the first record
// makes it at this program's schema version.
TEST_F(HistoryStoreTest, ANewHistoryCarriesItsSchemaVersion) {
    const HistoryStore store(path());
    std::vector<HistoryRecord> records;
    EXPECT_TRUE(Succeeded(store.List({}, records)));
    EXPECT_TRUE(records.empty());
    // Listing a history that is not there succeeds empty and makes no file.
    EXPECT_FALSE(QFile::exists(path()));

    HistoryRecord record = sampleRecord("connect", "Kavro-QR-VKE", true, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(Succeeded(store.Append(record)));
    // The first Append makes the file and stamps it with the schema version.
    EXPECT_EQ(userVersion(path()), HistoryStore::SchemaVersion);
}

// A file at version 0 (made by something else, or by a program that crashed before its first
// step) is migrated, keeping what it holds; a newer program's history, which only adds fields,
// still takes this program's records.
TEST_F(HistoryStoreTest, OlderFilesAreMigratedAndNewerOnesStillTakeRecords) {
    // A file at version 0 with an unrelated table is in place before the store first touches it.
    QDir().mkpath(folder.filePath("Logs"));
    execOn(path(), {"CREATE TABLE notes (text TEXT)", "INSERT INTO notes VALUES ('kept')"});
    const HistoryStore store(path());
    HistoryRecord record = sampleRecord("connect", "Kavro-QR-VKE", true, QDateTime::currentDateTimeUtc());
    // Append has to migrate the foreign file before it can take the record.
    ASSERT_TRUE(Succeeded(store.Append(record)));
    EXPECT_EQ(userVersion(path()), HistoryStore::SchemaVersion);

    const QString newer = folder.filePath("newer.sqlite");
    const HistoryStore newerStore(newer);
    HistoryRecord first = record;
    ASSERT_TRUE(Succeeded(newerStore.Append(first)));
    // Acts as a newer program: a column with a default, so inserts that do not name it still
    // succeed, and a version above this program's.
    execOn(newer, {"ALTER TABLE operations ADD COLUMN reader_serial TEXT NOT NULL DEFAULT ''",
                   QStringLiteral("PRAGMA user_version = %1").arg(HistoryStore::SchemaVersion + 1)});
    HistoryRecord second = record;
    // The store still appends to a file whose version is above its own.
    EXPECT_TRUE(Succeeded(newerStore.Append(second)));
    std::vector<HistoryRecord> records;
    ASSERT_TRUE(Succeeded(newerStore.List({}, records)));
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(userVersion(newer), HistoryStore::SchemaVersion + 1) << "a newer version is never lowered";
}

TEST_F(HistoryStoreTest, AHistoryThatCannotBeWrittenSaysWhy) {
    // The folder of the history is a file.
    QFile blocker(folder.filePath("Logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HistoryRecord record = sampleRecord("connect", "Kavro-QR-VKE", true, QDateTime::currentDateTimeUtc());
    const Outcome underAFile = HistoryStore(path()).Append(record);
    EXPECT_FALSE(underAFile);
    EXPECT_FALSE(underAFile.text.isEmpty());

    // The history itself is a folder.
    const QString folderAsFile = folder.filePath("history.sqlite");
    // A folder stands at the history's own path, so no database file can be opened there.
    QDir().mkpath(folderAsFile);
    const Outcome intoAFolder = HistoryStore(folderAsFile).Append(record);
    EXPECT_FALSE(intoAFolder);
    EXPECT_FALSE(intoAFolder.text.isEmpty());
    // No Append succeeded on this record, so its id is never set and stays 0.
    EXPECT_EQ(record.id, 0);
}

// The changes of a write name each value that differs, with the pages' texts where a list shows it.
TEST(HistoryChanges, NameEachValueThatDiffersWithThePagesTexts) {
    // Default records differ in three values: two numbers and one text.
    TQRReader before;
    TQRReader after;
    after.FBaud = 4;
    after.FRSAddress = 7;
    after.FCPUCardDFID = QStringLiteral("3F02");
    const QJsonArray changes = HistoryChangesJson(RecordChanges(before, after));
    // RSAddress comes before Baud, although Baud was changed first, so the order is not the order
    // of the assignments.
    ASSERT_EQ(changes.size(), 3);
    const QJsonObject address = changes[0].toObject();
    EXPECT_EQ(address, (QJsonObject{{"name", "RSAddress"}, {"old", 0}, {"new", 7}}));
    const QJsonObject baud = changes[1].toObject();
    // Baud is shown as a list on the pages, so its change also carries the item texts: index 0 is
    // "115200" and index 4 is "9600"; RSAddress, a plain number, carries none.
    EXPECT_EQ(
        baud,
        (QJsonObject{{"name", "Baud"}, {"old", 0}, {"new", 4}, {"oldText", "115200"}, {"newText", "9600"}}));
    // A text value is kept as a JSON string, not a number.
    EXPECT_EQ(changes[2].toObject().value("new").toString(), "3F02");
    // Two equal records give no changes.
    EXPECT_TRUE(RecordChanges(after, after).empty());
}
