// The history as kavroqr-cli writes and lists it, the blocks a stopped write names, the day's
// log of a run, and restoring the configuration a record kept.
#include "base/ExitStatus.h"
#include "base/FileSha256.h"
#include "cli/CliHarness.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "log/DailyLog.h"

#include <QJsonArray>

namespace {
// Sample firmware under the program directory that the compile-time KAVROQR_PROGRAM_DIR gives. The
// flash runs below use it.
const QString SampleImage = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Firmaware/KavroQR-VKE-sample.bin");

// Gives an empty string when today's log cannot be opened, so checks on its content fail instead
// of reading a missing file.
QString dayLog() {
    QFile day(AppPaths::logDir() + DailyLogFileName(QDate::currentDate()));
    return day.open(QIODevice::ReadOnly) ? DecodeLogText(day.readAll()) : QString();
}

// A CSV text split into rows of fields, quoted fields (with their commas and line breaks) whole.
std::vector<QStringList> parseCsv(const QString& text) {
    // Starts with one empty row so that the first field has a row to go into.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote, and ++i skips the second one.
            // For example, "a""b" yields a"b, and a lone quote closes the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            // An opening quote only switches the mode. Text already gathered for the field stays
            // in it.
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            rows.back() << field;
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // A text ending in CRLF leaves an empty row opened by the last break, and that row is dropped
    // here.
    if (rows.back().isEmpty() && field.isEmpty())
        rows.pop_back();
    return rows;
}
} // namespace

// History helpers on top of CliHarness. They need no reader, because listing the history reads
// only the store.
class HistoryCommand : public CliHarness {
protected:
    // Each listing is itself a run. EveryRunOnAReaderLeavesItsRecord shows that a listing adds no
    // record, since its count grows only with the cases.
    QJsonArray records(const QString& options = QString()) {
        const Result listed = run(QStringLiteral("history --json ") + options);
        EXPECT_EQ(listed.status, ExitStatus::Success) << listed.err.toStdString();
        return listed.json.value("records").toArray();
    }
    // The tests treat the last array element as the newest record.
    QJsonObject lastRecord() { return records().last().toObject(); }
};

// Every run that works on a reader leaves one record, success and failure alike; a dry run and
// a file refused before the link opens leave none.
TEST_F(HistoryCommand, EveryRunOnAReaderLeavesItsRecord) {
    installShippedArchives();
    // The file sets two values. load writes them, and the history names this file and its SHA-256.
    const QString file = writeFile("line.conf", R"({"Baud":3,"WiegandFormat":34})");
    struct Case {
        QStringList arguments;
        const char* faults;
        const char* operation;
        int status;
        QString file; // the file the record names, empty for none
        bool changes;
    };
    // A set whose block write fails still records its changes. With nolink the record has no model
    // and no changes, but a load still names its file. flash names the image and carries no
    // changes.
    const Case cases[] = {
        {{"info"}, "", "connect", ExitStatus::Success, {}, false},
        {{"read"}, "", "connect", ExitStatus::Success, {}, false},
        {{"load", file}, "", "load", ExitStatus::Success, file, true},
        {{"default"}, "", "default", ExitStatus::Success, AppPaths::confDir() + "default_KavroQRE.dat", true},
        {{"set", "Baud=9600"}, "", "set", ExitStatus::Success, {}, true},
        {{"set", "Baud=19200"}, "131w=-1", "set", ExitStatus::OperationFailed, {}, true},
        {{"info"}, "nolink", "connect", ExitStatus::NoReader, {}, false},
        {{"load", file}, "nolink", "load", ExitStatus::NoReader, file, false},
        {{"flash", SampleImage}, "", "flash", ExitStatus::Success, SampleImage, false},
    };
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Faults apply to the next run only. They are cleared and the link reopened before
        // listing, so the listing and the next case see a working reader.
        reader().applyFaults(QString::fromLatin1(c.faults));
        const Result result = run(c.arguments);
        reader().faults.clear();
        reader().linkOpens = true;
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        const QJsonArray all = records();
        // ++count makes the expected size grow by exactly one per case. The ASSERT stops the test
        // so that later cases are not judged against a wrong count.
        ASSERT_EQ(all.size(), ++count) << "one record per run";
        const QJsonObject record = all.last().toObject();
        EXPECT_EQ(record.value("operation").toString(), c.operation);
        // A status of zero is the success status here, and any other status is recorded as failed.
        EXPECT_EQ(record.value("result").toString(), c.status == 0 ? "ok" : "failed");
        EXPECT_EQ(record.value("status").toInt(), c.status);
        EXPECT_EQ(record.value("program").toString(), "kavroqr-cli");
        EXPECT_FALSE(record.value("computer").toString().isEmpty());
        EXPECT_TRUE(QDateTime::fromString(record.value("time").toString(), Qt::ISODate).isValid());
        // Only a run that never reached the reader has an empty model.
        const bool connected = c.status != ExitStatus::NoReader;
        EXPECT_EQ(record.value("model").toString(), connected ? "Kavro-QR-VKE" : "");
        EXPECT_EQ(record.value("changes").toArray().isEmpty(), !c.changes);
        // The file is stored as an absolute path with native separators, whatever form the command
        // line gave.
        EXPECT_EQ(record.value("file").toString(),
                  c.file.isEmpty() ? QString()
                                   : QDir::toNativeSeparators(QFileInfo(c.file).absoluteFilePath()));
        EXPECT_EQ(record.value("fileSha256").toString(), c.file.isEmpty() ? QString() : FileSha256(c.file));
        // Flash records are left out of these checks. The other connected runs store the reader's
        // maker, card format, firmware and the configuration before and after as JSON text.
        if (connected && QLatin1String(c.operation) != "flash") {
            EXPECT_EQ(record.value("maker").toString(), "QUARN");
            EXPECT_EQ(record.value("cardFormat").toString(), "EM-Marine");
            EXPECT_EQ(record.value("firmwareBefore").toString(), "Kavro-QR-VKE-1.0.3");
            EXPECT_TRUE(record.value("configBefore").toString().contains("\"Baud\":"));
            EXPECT_TRUE(record.value("configAfter").toString().contains("\"Baud\":"));
        }
        if (c.status != 0) {
            EXPECT_FALSE(record.value("message").toString().isEmpty());
        }
    }
    const QJsonObject flash = lastRecord();
    EXPECT_EQ(flash.value("firmwareAfter").toString(), "Kavro-QR-VKE-1.1.0") << "asked after the update";
    EXPECT_EQ(flash.value("model").toString(), "Kavro-QR-VKE");

    // Index 4 is the fifth case, set Baud=9600. Its change holds the new code 4, the code the log
    // shows for 9600.
    const QJsonObject set = records().at(4).toObject();
    EXPECT_EQ(set.value("changes").toArray().first().toObject().value("name").toString(), "Baud");
    EXPECT_EQ(set.value("changes").toArray().first().toObject().value("new").toInt(), 4);

    // Two dry runs and a missing file never reach a reader, so the record count must stay where
    // the loop left it.
    for (const QStringList& arguments :
         {QStringList{"load", file, "--dry-run"}, QStringList{"set", "Baud=57600", "--dry-run"},
          QStringList{"load", programPath("missing.conf")}})
        run(arguments);
    EXPECT_EQ(records().size(), count) << "nothing was done to a reader";
}

// A load that stops at the connection block has written the device block: the run names the
// blocks written and not written, in text and in JSON, and the history's configuration after it
// holds exactly the file's device values.
TEST_F(HistoryCommand, ALoadStoppedAtABlockNamesTheBlocksWrittenAndNot) {
    const QString file = writeFile("line.conf", R"({"Baud":3,"WiegandFormat":34})");
    // Block 129 fails with -5 after the device block has been written. The history's configuration
    // after the load keeps Baud 3 from the file but still holds WiegandFormat 26, not the file's
    // 34.
    reader().applyFaults("129w=-5");
    const Result text = run(QStringList{"load", file});
    EXPECT_EQ(text.status, ExitStatus::OperationFailed);
    EXPECT_TRUE(text.err.endsWith("В процессе импорта конфигурации произошла ошибка!\n"
                                  "Записаны в считыватель: параметры устройства.\n"
                                  "Не записаны: параметры подключения, параметры QR-кода, параметры карт.\n"))
        << text.err.toStdString();
    const QJsonObject record = lastRecord();
    EXPECT_TRUE(record.value("configAfter").toString().contains("\"Baud\":3,\"WiegandFormat\":26"))
        << record.value("configAfter").toString().toStdString();
    EXPECT_TRUE(record.value("message").toString().contains("Не записаны: параметры подключения"));

    reader().reset();
    reader().applyFaults("129w=-5");
    const Result json = run(QStringList{"load", file, "--json"});
    const QJsonObject values = json.json.value("values").toObject();
    // JSON names the blocks by key, in the same order as the text names them.
    EXPECT_EQ(values.value("written").toArray(), QJsonArray({"Device"}));
    EXPECT_EQ(values.value("notWritten").toArray(), QJsonArray({"Connection", "QR", "Card"}));
    EXPECT_EQ(json.err, "") << "nothing but the object with --json";

    // A set of one block has nothing to name.
    reader().reset();
    // This set touches only the block that fails, so there is no partial write to report.
    reader().applyFaults("131w=-5");
    const Result single = run(QStringList{"set", "Baud=9600", "--json"});
    EXPECT_FALSE(single.json.value("values").toObject().contains("written"));
}

// The command line keeps the day's log as the window does: each change as it is written, each
// failure in the window's form of an error box, and an interruption.
TEST_F(HistoryCommand, TheDayLogHoldsTheChangesFailuresAndInterruptions) {
    // Both changes are written and logged, one line each.
    run("set Baud=9600 WiegandFormat=34");
    run("set Baud=9600 --dry-run"); // nothing written, nothing logged
    reader().applyFaults("129w=-5");
    // Block 129 fails with -5, which gives two error lines: the block's code and the window's
    // general message.
    run("set WiegandFormat=26");
    reader().faults.clear();
    // The first pause raises the interrupt, so the flash stops before the erase.
    onSleep = [this] { interrupted = true; };
    run(QStringList{"flash", SampleImage});

    const QString log = dayLog();
    for (const char* line :
         {" > Baud: 0 (115200) -> 4 (9600)\r\n", " > WiegandFormat: 26 (Wiegand 26) -> 34 (Wiegand 34)\r\n",
          " > WiegandFormat: 34 (Wiegand 34) -> 26 (Wiegand 26)\r\n",
          " > [Ошибка!] В процессе записи параметров подключения произошла ошибка, код: -5\r\n",
          " > [Ошибка!] Во время записи параметров в считыватель произошла ошибка! Проверьте подключение и "
          "повторите попытку.\r\n",
          " > [Ошибка!] Обновление прервано до удаления старой прошивки: прошивка считывателя не "
          "изменена.\r\n"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line << "\n" << log.toStdString();
    // The dry run proposes the same change, so a second line would mean it was logged.
    EXPECT_EQ(log.count("Baud: 0 (115200) -> 4 (9600)"), 1) << "the dry run logs nothing";
}

// A history that cannot be written is a warning on standard error and in the log; the run's
// outcome stays as it was.
TEST_F(HistoryCommand, AHistoryThatCannotBeWrittenIsAWarningOnly) {
    // A folder at the database path keeps the store from opening, while the reader works normally.
    QDir().mkpath(HistoryStore::DefaultPath()); // a folder where the database belongs
    const Result result = run("set Baud=9600");
    EXPECT_EQ(result.status, ExitStatus::Success);
    EXPECT_TRUE(QString::fromUtf8(result.out).endsWith("Параметры успешно записаны в считыватель!\n"));
    EXPECT_TRUE(result.err.startsWith("Операция не записана в журнал операций: "))
        << result.err.toStdString();
    EXPECT_TRUE(dayLog().contains(" > [Внимание!] Операция не записана в журнал операций: "));
    // Byte 11 of block 131 holds the Baud code, and 4 is 9600.
    EXPECT_EQ(reader().blocks[131][11], 4) << "the write went through";

    // Reading the history fails on the same folder, and that is an input-file error.
    const Result listed = run("history");
    EXPECT_EQ(listed.status, ExitStatus::InputFile);
    EXPECT_TRUE(listed.err.startsWith("Не удалось прочитать журнал операций: "));
}

// The listing as text, JSON and CSV, filtered; it needs no reader.
TEST_F(HistoryCommand, ListsAsTextJsonAndCsvFiltered) {
    // Three records result: a successful set, a set failing with status 5, and a connect.
    run("set Baud=9600");
    reader().applyFaults("131w=-5");
    run("set Baud=19200");
    reader().faults.clear();
    run("info");

    const QString text = QString::fromUtf8(run("history").out);
    EXPECT_TRUE(text.startsWith("№1  ")) << text.toStdString();
    EXPECT_TRUE(text.contains("  set  Kavro-QR-VKE  kavroqr-cli  ошибка (5)\n"));
    EXPECT_TRUE(text.contains("    изменения: Baud: 0 (115200) -> 4 (9600)\n")) << "with the pages' texts";

    // Only the second set failed. --operation and --model match in any letter case, and vke
    // matches Kavro-QR-VKE.
    EXPECT_EQ(records("--failed").size(), 1);
    EXPECT_EQ(records("--operation SET").size(), 2);
    EXPECT_EQ(records("--model vke --operation connect").size(), 1);
    EXPECT_EQ(records("--model HM").size(), 0);
    EXPECT_EQ(records("--since 2000-01-01").size(), 3);
    EXPECT_EQ(
        records(QStringLiteral("--since ") + QDate::currentDate().addDays(1).toString(Qt::ISODate)).size(),
        0);
    // --since takes an ISO date. A word such as yesterday is a usage error.
    EXPECT_EQ(run("history --since yesterday").status, ExitStatus::Usage);

    const QByteArray csv = run("history --csv").out;
    // The three bytes are the UTF-8 byte order mark. It is stripped before parsing.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "a spreadsheet reads the bytes as UTF-8";
    const std::vector<QStringList> rows = parseCsv(QString::fromUtf8(csv.mid(3)));
    // One header row plus the three records. Every row must have as many fields as the header.
    ASSERT_EQ(rows.size(), 4u);
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), rows.front().size());
    // Columns are looked up by their header name, not by position.
    const auto column = [&rows](const char* name) { return rows.front().indexOf(QLatin1String(name)); };
    EXPECT_EQ(rows[2][column("result")], "failed");
    EXPECT_EQ(rows[2][column("status")], "5");
    EXPECT_TRUE(rows[2][column("message")].contains('\n')) << "a field with line breaks stays one field";
    EXPECT_EQ(rows[1][column("changes")], "Baud: 0 (115200) -> 4 (9600)");
}

// A default written by mistake is undone: restore writes back the configuration the reader held
// before it, through the load's checks and changes, and is recorded itself.
TEST_F(HistoryCommand, RestoreBringsBackTheConfigurationBeforeAMistakenDefault) {
    installShippedArchives();
    // Sets values in both blocks 129 and 131, so the snapshot covers everything that default and
    // restore change.
    run("set Baud=9600 WiegandFormat=34 WiegandPulseWidth=20");
    const QByteArray configured = reader().blocks[129] + reader().blocks[131];
    ASSERT_EQ(run("default").status, ExitStatus::Success);
    // If default changed nothing, the comparison after restore would prove nothing.
    ASSERT_NE(reader().blocks[129] + reader().blocks[131], configured);
    const qint64 mistake = qint64(lastRecord().value("id").toInteger());

    // The dry run's output alone must show the change back. Its empty write list and the unchanged
    // record count of two, the set and the default, show it did nothing.
    forgetTraffic();
    const Result dry = run(QStringList{"restore", QString::number(mistake), "--dry-run"});
    EXPECT_EQ(dry.status, ExitStatus::Success);
    EXPECT_TRUE(QString::fromUtf8(dry.out).contains("Baud: 0 (115200) -> 4 (9600)\n"))
        << dry.out.toStdString();
    EXPECT_TRUE(reader().writes().empty());
    EXPECT_EQ(records().size(), 2) << "a dry run is not recorded";

    const Result restored = run(QStringList{"restore", QString::number(mistake)});
    EXPECT_EQ(restored.status, ExitStatus::Success) << restored.err.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(restored.out)
            .endsWith(QStringLiteral("Конфигурация до операции №%1 записана в считыватель!\n").arg(mistake)));
    EXPECT_EQ(reader().blocks[129] + reader().blocks[131], configured);
    const QJsonObject record = lastRecord();
    EXPECT_EQ(record.value("operation").toString(), "restore");
    EXPECT_EQ(record.value("result").toString(), "ok");
    // Record ids start at 1 and follow the list order, so id N is at index N-1. The restore's
    // configuration after must equal the default's configuration before.
    EXPECT_EQ(record.value("configAfter").toString(),
              records().at(int(mistake) - 1).toObject().value("configBefore").toString());

    // An id with no record is an input-file error naming the number.
    const Result missing = run("restore 99");
    EXPECT_EQ(missing.status, ExitStatus::InputFile);
    EXPECT_EQ(missing.err, "В журнале операций нет записи №99!\n");
    // A flash record keeps no configuration from before the operation, so restoring it is refused.
    run(QStringList{"flash", SampleImage});
    const Result noConfiguration =
        run(QStringList{"restore", lastRecord().value("id").toVariant().toString()});
    EXPECT_EQ(noConfiguration.status, ExitStatus::InputFile);
    EXPECT_TRUE(noConfiguration.err.contains("не хранит конфигурацию считывателя до операции"));
}
