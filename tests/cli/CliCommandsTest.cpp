// kavroqr-cli's reader commands on the in-process virtual reader: their text and JSON output,
// their exit statuses, and what reaches the reader.
#include "ReaderModel.h"
#include "base/ExitStatus.h"
#include "cli/CliHarness.h"
#include "config/ConfigurationText.h"
#include "config/ReaderCatalogue.h"

#include <QJsonArray>

namespace {
// Collects the code of every frame, in send order, into one byte string so that a whole exchange
// can be compared with a single literal; each code is cut to one byte, and an empty frame list
// gives an empty array.
QByteArray codes(const std::vector<sim::Frame>& frames) {
    QByteArray result;
    for (const sim::Frame& frame : frames)
        result.append(char(frame.code));
    return result;
}
} // namespace

// Adds nothing to the harness: each test below gets its run overloads, the terminal flag and
// forgetTraffic, and the reader it drives.
class CliCommands : public CliHarness {};

TEST_F(CliCommands, InfoShowsTheIdentityAndEveryValueOfTheFourBlocks) {
    // The string overload splits on spaces, so this is the single argument "info".
    const Result text = run("info");
    EXPECT_EQ(text.status, ExitStatus::Success);
    EXPECT_EQ(text.err, "");
    const QString out = QString::fromUtf8(text.out);
    EXPECT_TRUE(out.startsWith("Связь: виртуальный считыватель\n")) << out.toStdString();
    for (const char* line :
         {"Производитель: QUARN\n", "Версия прошивки: Kavro-QR-VKE-1.0.3\n", "Модель: Kavro-QR-VKE\n",
          "Формат RFID карт: EM-Marine\n", "  Baud: 0 (115200)\n", "  WiegandFormat: 26 (Wiegand 26)\n",
          "  RSAddress: 1\n", "  CPUCardDFID: 3F01\n"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(reader().linkOpen) << "the link closes after the command";
    // Info only reads: a write here would mean a reader command that should be read-only changed
    // the reader.
    EXPECT_TRUE(reader().writes().empty());

    // The second run reuses the same reader, so the JSON must report the same values that the text
    // run printed above.
    const Result json = run("info --json");
    EXPECT_EQ(json.status, ExitStatus::Success);
    EXPECT_EQ(json.json.value("result").toString(), "ok");
    const QJsonObject values = json.json.value("values").toObject();
    // Every value the catalogue knows must be a key of the JSON values, so a value added to
    // ReaderValues without a JSON key fails here.
    for (const ReaderValue& value : ReaderValues())
        EXPECT_TRUE(values.contains(QLatin1String(value.name))) << value.name;
    EXPECT_EQ(values.value("FirmwareVersion").toString(), "Kavro-QR-VKE-1.0.3");
    EXPECT_EQ(values.value("CardFormat").toString(), "EM-Marine");
    EXPECT_EQ(values.value("WiegandFormat").toInt(), 26);
    EXPECT_EQ(values.value("ProductKey").toString(), "QUARN");
    EXPECT_EQ(values.value("link").toString(), "виртуальный считыватель");
    EXPECT_TRUE(values.value("virtualReader").toBool());
}

// A reader that is not there or not admitted, or whose blocks cannot be read, ends the run
// with the window's text and its own status; nothing is written and the link closes.
TEST_F(CliCommands, RefusedConnectionsEndWithTheirStatusAndTheWindowsText) {
    // One way the connection can end before anything is written, with the status and the window
    // text it must produce.
    struct Case {
        const char* faults;
        const char* firmwareName; // empty: the reader's own
        QByteArray maker;         // empty: the reader's own
        int status;
        const char* error;
        bool inBootloader = false; // an update cut short after the erase
    };
    // The cases fail at different steps of the connection: the link, the bootloader, the maker's
    // block, the maker's name, another block, the firmware name, the model and the configuration
    // read; only the last ends with OperationFailed, all others with NoReader.
    const Case cases[] = {
        {"nolink", "", "", ExitStatus::NoReader,
         "Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."},
        {"", "", "", ExitStatus::NoReader,
         "Считыватель ожидает обновления прошивки: предыдущее обновление не было завершено.\rЗавершите "
         "обновление на странице «Обслуживание» или командой kavroqr-cli flash ОБРАЗ.",
         true},
        {"131r=-13", "", "", ExitStatus::NoReader, "Невозможно считать производителя считывателя!"},
        {"", "", QByteArray("OTHER\0", 6), ExitStatus::NoReader,
         "Считыватели от данного производителя не поддерживаются!"},
        {"18r=-13", "", "", ExitStatus::NoReader, "В процессе выполнения произошла ошибка, код: -13"},
        {"", " ", "", ExitStatus::NoReader, "Считыватель не сообщил версию прошивки!"},
        {"", "Other-QR-VE-1", "", ExitStatus::NoReader,
         "Модель считывателя с версией прошивки \"Other-QR-VE-1\" не поддерживается!"},
        {"128r=-13", "", "", ExitStatus::OperationFailed,
         "Во время чтения параметров конфигурации считывателя произошла ошибка!\rПроверьте подключение и "
         "повторите попытку."},
    };
    // The file holds a valid configuration, so each refusal below comes from the reader and never
    // from the file.
    const QString file = writeFile("x.conf", R"({"Baud":2})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Both runs of a case need the same reader, so reset and faults are applied again before
        // each one rather than once per case.
        const auto prepare = [&] {
            reader().reset();
            reader().applyFaults(c.faults);
            // Only the first character is tested: "" keeps the reader's own name, while " " is one
            // character long and so is set, giving the case of a firmware name that is blank.
            if (*c.firmwareName)
                reader().firmwareName = c.firmwareName;
            if (!c.maker.isEmpty())
                reader().blocks[131].replace(5, 6, c.maker);
            if (c.inBootloader) {
                reader().mode = sim::Mode::Bootloader;
                reader().erased = true;
            }
        };
        prepare();
        // The list form keeps the file path a single argument even if it contains spaces, which
        // the string overload would split.
        const Result json = run(QStringList{"load", "--json", file});
        EXPECT_EQ(json.status, c.status);
        EXPECT_EQ(json.json.value("result").toString(), "failed");
        EXPECT_EQ(json.json.value("status").toInt(), c.status);
        // JSON keeps the window text as it is, with '\r' between its lines; the text run below
        // turns each '\r' into '\n' and ends with one more line break.
        EXPECT_EQ(json.json.value("error").toString(), QString::fromUtf8(c.error));
        EXPECT_TRUE(reader().writes().empty());
        EXPECT_FALSE(reader().linkOpen);

        prepare();
        const Result text = run("info");
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.err, QString::fromUtf8(c.error).replace('\r', '\n') + '\n');
        // A refused connection prints only to standard error: no partial record reaches standard
        // output.
        EXPECT_EQ(text.out, "") << "nothing of a record is shown";
    }
}

// The configuration goes out as the bytes of a configuration file, to standard output or, replacing
// an older file, to the named file; a file that cannot be written is an input file failure.
TEST_F(CliCommands, ReadGivesTheConfigurationFileText) {
    const Result json = run("read --json");
    ASSERT_EQ(json.status, ExitStatus::Success);
    const QString text = json.json.value("values").toObject().value("configuration").toString();
    // The text begins with ProductKey and then Baud, so the configuration keeps the key order of a
    // configuration file.
    EXPECT_TRUE(text.startsWith(R"({"ProductKey":"QUARN","Baud":0,)")) << text.toStdString();

    // The file's bytes and a line break, on a terminal or not; what a redirection kept loads back.
    for (const bool onTerminal : {false, true}) {
        // The harness hands this flag to the run's streams, so output can be checked both as a
        // terminal and as a pipe sees it.
        terminal = onTerminal;
        const Result plain = run("read");
        EXPECT_EQ(plain.status, ExitStatus::Success);
        // The output is identical in both modes: the exact file bytes plus one line break, with no
        // terminal decoration.
        EXPECT_EQ(plain.out, ConfigurationTextToBytes(text) + "\n");
    }
    // Resets the flag so that every later run in this test writes as to a pipe, as a redirection
    // would.
    terminal = false;
    // What read printed is saved as a file and loaded back; nothing differs from the reader, so
    // the load first reports that the configuration is already the same.
    const Result reloaded = run(QStringList{"load", writeFile("redirected.conf", run("read").out)});
    EXPECT_EQ(reloaded.status, ExitStatus::Success) << reloaded.err.toStdString();
    EXPECT_EQ(reloaded.out, "Конфигурация в считывателе уже такая же.\n"
                            "Конфигурация успешно считана и записана в считыватель!\n");

    // The old file is 5000 bytes, longer than any configuration here; finding exactly the
    // configuration bytes afterwards shows the file is replaced whole rather than overwritten from
    // its start.
    const QString target = writeFile("saved.conf", QByteArray(5000, 'x'));
    const Result saved = run(QStringList{"read", "-o", target});
    EXPECT_EQ(saved.status, ExitStatus::Success);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ConfigurationTextToBytes(text));

    // A target that cannot be written names the system's reason; a folder is called one.
    const QString absent = programPath("no/such/folder/x.conf");
    const QString folder = programPath("Saved.conf");
    // A folder is made under a file-like name, so the refusal must come from the kind of entry and
    // not from its name.
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<QString, QString> refused[] = {
        {absent, "Не удалось сохранить файл \"" + QDir::toNativeSeparators(absent) +
                     "\": No such file or directory\n"},
        {folder, "\"" + QDir::toNativeSeparators(folder) + "\" является папкой, а не файлом!\n"},
    };
    // The binding's target shadows the saved-file target above; each refused path must end with
    // InputFile and exactly the given error line.
    for (const auto& [target, error] : refused) {
        const Result unwritable = run(QStringList{"read", "-o", target});
        EXPECT_EQ(unwritable.status, ExitStatus::InputFile);
        EXPECT_EQ(unwritable.err, error);
    }
}

TEST_F(CliCommands, LoadPrintsEachChangeAndWritesTheWholeRecord) {
    // RSAddress is no key of a configuration text; KeyLight and Baud are.
    const QString file = writeFile("x.conf", R"({"Baud":4,"KeyLight":0,"RSAddress":9})");
    // With --dry-run given after the file, the options still apply: the changes are listed and
    // nothing is written.
    const Result dry = run(QStringList{"load", file, "--dry-run"});
    EXPECT_EQ(dry.status, ExitStatus::Success);
    // RSAddress=9 is silently left out: only Baud and KeyLight are listed, each as old value and
    // text, then new value and text.
    EXPECT_EQ(QString::fromUtf8(dry.out), "Baud: 0 (115200) -> 4 (9600)\nKeyLight: 1 (5 секунд) -> 0 (Выкл)\n"
                                          "Пробный запуск: в считыватель ничего не записано.\n");
    EXPECT_TRUE(reader().writes().empty()) << "a dry run writes nothing";

    // Clears what the reader received so that writes() shows this run alone.
    forgetTraffic();
    // --json placed before the command is accepted as well as after it.
    const Result written = run(QStringList{"--json", "load", file});
    EXPECT_EQ(written.status, ExitStatus::Success);
    const QJsonArray changes = written.json.value("changes").toArray();
    // Two changes only: the dropped RSAddress gives none.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(
        changes[0].toObject(),
        (QJsonObject{{"name", "Baud"}, {"old", 0}, {"new", 4}, {"oldText", "115200"}, {"newText", "9600"}}));
    // Four block writes, although only Baud and KeyLight changed: a load sends the whole record,
    // in this fixed order.
    EXPECT_EQ(codes(reader().writes()), QByteArray("\x83\x81\x82\x80"));
    // Baud sits at offset 11 and KeyLight at offset 12 of block 131, so these two bytes hold the
    // newly loaded 4 and 0.
    EXPECT_EQ(reader().blocks[131][11], 4);
    EXPECT_EQ(reader().blocks[131][12], 0);
    EXPECT_EQ(reader().blocks[131][0], 1) << "a key the text does not carry keeps the reader's value";

    // Loading it again changes nothing, and says so.
    const Result again = run(QStringList{"load", file});
    EXPECT_EQ(again.status, ExitStatus::Success);
    EXPECT_TRUE(QString::fromUtf8(again.out).startsWith("Конфигурация в считывателе уже такая же."));
}

// A file that cannot be used is refused before the link opens: not one byte reaches the reader.
TEST_F(CliCommands, UnusableConfigurationFilesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        QByteArray content; // null: no file
        const char* error;  // %1: the file
        bool folder = false;
    };
    // Each case fails at a different check of the file: it is absent, is a folder, is not valid
    // text, holds a value out of range, or is too big.
    const Case cases[] = {
        {"missing.conf", QByteArray(), "Файл \"%1\" отсутствует!"},
        {"folder.conf", QByteArray(), "\"%1\" является папкой, а не файлом!", true},
        {"broken.conf", "{\"Baud\":", "В процессе чтения конфигурации из файла \"%1\" произошла ошибка!"},
        {"range.conf", R"({"Baud":1,"KeyLight":300})",
         "В процессе чтения конфигурации из файла \"%1\" произошла ошибка!"},
        {"huge.conf", QByteArray(1024 * 1024 + 1, ' '),
         "В процессе импорта конфигурации произошла ошибка: файл \"%1\" слишком велик для файла "
         "конфигурации!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null content means no file is written: programPath only gives the path, so "missing"
        // stays absent and "folder" can be made at it.
        const QString file = c.content.isNull() ? programPath(c.name) : writeFile(c.name, c.content);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(file));
        }
        forgetTraffic();
        const Result result = run(QStringList{"--json", "load", file});
        EXPECT_EQ(result.status, ExitStatus::InputFile);
        EXPECT_EQ(result.json.value("error").toString(),
                  QString::fromUtf8(c.error).arg(QDir::toNativeSeparators(file)));
        // Frames, not just writes, are checked: the file is refused before even a read frame is
        // sent.
        EXPECT_TRUE(reader().frames.empty());
        EXPECT_FALSE(reader().linkOpen);
    }
}

// A value inside 0..255 that no page offers, or a product key that would lock the program out of
// the reader, is refused like a broken file: status 3, the key, value and what is accepted, and
// not one frame sent.
TEST_F(CliCommands, ValuesNoPageOffersAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* content;
        const char* refusal;
    };
    const Case cases[] = {
        {R"({"WiegandFormat":27})",
         "WiegandFormat: 27 не допускается; допустимо: 26 (Wiegand 26), 34 (Wiegand 34), "
         "42 (Wiegand 42), 44 (Wiegand 44), 50 (Wiegand 50), 58 (Wiegand 58), 66 (Wiegand 66)"},
        {R"({"Baud":1,"KeyLight":2})", "KeyLight: 2 не допускается; допустимо: 0 (Выкл), 1 (5 секунд)"},
        {R"({"ContentLength":200})", "ContentLength: 200 не допускается; допустимо: 1..16"},
        {R"({"ContentOrder":2})", "ContentOrder: 2 не допускается; допустимо: 0 (Прямой), 1 (Перевернутый)"},
        {R"({"ProductKey":"QUARNXYZ"})", "ProductKey: \"QUARNXYZ\" не допускается; допустимо: QUARN"},
        {R"({"ProductKey":0})", "ProductKey: \"0\" не допускается; допустимо: QUARN"},
    };
    // One path serves every case; writeFile replaces its content on each pass.
    const QString file = programPath("values.conf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        writeFile("values.conf", c.content);
        forgetTraffic();
        const Result json = run(QStringList{"--json", "load", file});
        EXPECT_EQ(json.status, ExitStatus::InputFile);
        // The main error is the same for every case; the specific refusal travels as the only
        // message.
        EXPECT_EQ(json.json.value("error").toString(), "В процессе чтения конфигурации из файла \"" +
                                                           QDir::toNativeSeparators(file) +
                                                           "\" произошла ошибка!");
        // Exactly one message: the first unacceptable value stops the check, so
        // {"Baud":1,"KeyLight":2} names only KeyLight.
        const QJsonArray messages = json.json.value("messages").toArray();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].toObject().value("text").toString(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(reader().frames.empty());

        const Result text = run(QStringList{"load", file});
        EXPECT_EQ(text.status, ExitStatus::InputFile);
        // In text mode the refusal is the first line of standard error, ahead of the general
        // error.
        EXPECT_TRUE(text.err.startsWith(QString::fromUtf8(c.refusal) + '\n')) << text.err.toStdString();
        EXPECT_TRUE(reader().frames.empty());
    }
}

// A reader whose device block has no key backlight byte: set refuses the value and names the
// model; a load leaves it out of the changes and says so. What is listed is what the reader gets.
TEST_F(CliCommands, AValueTheReaderDoesNotHoldIsNeitherListedNorReportedAsWritten) {
    // This firmware name makes the virtual reader hold the default blocks of a model whose block
    // 131 is 12 bytes long.
    const QString name = QStringLiteral("Kavro-QR-VE-1.0.3");
    reader().firmwareName = name;
    reader().blocks = sim::model::defaultBlocks(name);
    // Twelve bytes end at offset 11, where Baud sits; KeyLight's offset 12 is absent, which is
    // what this test needs.
    ASSERT_EQ(reader().blocks[131].size(), 12);

    // One value the reader cannot hold refuses the whole set with a usage status, so the valid
    // Baud=4 is not written either.
    const Result set = run("set KeyLight=1 Baud=4");
    EXPECT_EQ(set.status, ExitStatus::Usage);
    EXPECT_EQ(set.err,
              "kavroqr-cli: KeyLight: не записывается — считыватель Kavro-QR-VE не поддерживает этот "
              "параметр\n");
    EXPECT_TRUE(reader().writes().empty());

    const QString file = writeFile("keylight.conf", R"({"Baud":4,"KeyLight":1})");
    const QByteArray before = reader().blocks[131];
    const Result load = run(QStringList{"load", file});
    // A load goes on despite the missing value: Baud is written and KeyLight is named as not
    // written.
    EXPECT_EQ(load.status, ExitStatus::Success);
    EXPECT_EQ(QString::fromUtf8(load.out),
              "Baud: 0 (115200) -> 4 (9600)\n"
              "KeyLight: не записывается — считыватель Kavro-QR-VE не поддерживает этот параметр\n"
              "Конфигурация успешно считана и записана в считыватель!\n");
    // The block keeps its 12 bytes, so the load neither grows it nor writes the missing byte.
    EXPECT_EQ(reader().blocks[131].size(), 12);
    EXPECT_EQ(reader().blocks[131][11], 4);

    // Only the key backlight differs: nothing to write.
    const QString same = writeFile("same.conf", R"({"KeyLight":1})");
    const Result again = run(QStringList{"load", same, "--json"});
    EXPECT_EQ(again.status, ExitStatus::Success);
    EXPECT_TRUE(again.json.value("changes").toArray().isEmpty());
}

// A failing block write ends the load with the block's own text and the load's, then the blocks
// it left written and those it did not send; nothing after the failing block is sent.
TEST_F(CliCommands, AFailedWriteEndsWithTheBlocksTextAndTheFailureStatus) {
    // Both values live in blocks sent after the first write, so the injected failure at 129 comes
    // after one block was already written.
    const QString file = writeFile("x.conf", R"({"Baud":3,"WiegandPulseWidth":7})");
    reader().applyFaults("129w=5");
    const Result result = run(QStringList{"load", file});
    EXPECT_EQ(result.status, ExitStatus::OperationFailed);
    // Four lines in order: the block's own error with its code, the load's error, what was
    // written, and what was not sent.
    EXPECT_EQ(result.err, "В процессе записи параметров подключения произошла ошибка, код: 5\n"
                          "В процессе импорта конфигурации произошла ошибка!\n"
                          "Записаны в считыватель: параметры устройства.\n"
                          "Не записаны: параметры подключения, параметры QR-кода, параметры карт.\n");
    // Only two writes reach the reader: the write order is the same as in a full load, and the
    // load stops at the failing one.
    EXPECT_EQ(codes(reader().writes()), QByteArray("\x83\x81"));
    EXPECT_FALSE(reader().linkOpen);
}

TEST_F(CliCommands, DefaultWritesTheFactoryDefaultOfTheReadersFamily) {
    // The default command reads its archive from the program folder's Data/Conf, which is empty
    // until the shipped archives are copied there.
    installShippedArchives();
    const Result dry = run("default --dry-run --json");
    EXPECT_EQ(dry.status, ExitStatus::Success);
    // The dry run flags itself in the JSON values and writes nothing.
    EXPECT_TRUE(dry.json.value("values").toObject().value("dryRun").toBool());
    EXPECT_TRUE(reader().writes().empty());

    forgetTraffic();
    const Result written = run("default");
    EXPECT_EQ(written.status, ExitStatus::Success);
    EXPECT_TRUE(QString::fromUtf8(written.out)
                    .endsWith("Конфигурация по умолчанию успешно записана в считыватель!\n"));
    // A default writes every block, in the same order as a load.
    EXPECT_EQ(codes(reader().writes()), QByteArray("\x83\x81\x82\x80"));
}

TEST_F(CliCommands, AMissingOrBrokenDefaultArchiveIsAnInputFileFailureWithNothingWritten) {
    // No archive has been installed in this test, so the reader family's default file is missing.
    const Result missing = run("default");
    EXPECT_EQ(missing.status, ExitStatus::InputFile);
    EXPECT_EQ(missing.err, "Файл конфигурации по умолчанию \"" + AppPaths::confDir() +
                               "default_KavroQRE.dat\" отсутствует!\n");
    EXPECT_TRUE(reader().writes().empty());

    QDir().mkpath(AppPaths::confDir());
    // A file with this name that is not a zip archive gets past the missing-file check and fails
    // when it is unpacked.
    writeFile("Data/Conf/default_KavroQRE.dat", "not a zip archive");
    const Result broken = run("default");
    EXPECT_EQ(broken.status, ExitStatus::InputFile);
    EXPECT_TRUE(
        broken.err.startsWith("При разархивации файла \"" + AppPaths::confDir() + "default_KavroQRE.dat\""))
        << broken.err.toStdString();
    // A single line: the unpack error is the only one printed.
    EXPECT_EQ(broken.err.count('\n'), 1) << "the archive's own message says it all";
    EXPECT_TRUE(reader().writes().empty());
}

// A set writes the blocks its values live in, and only those.
TEST_F(CliCommands, SetWritesOnlyTheBlocksOfTheChangedValues) {
    // Baud is given as the rate 9600 and shown as code 4 with its text, so set accepts a rate and
    // turns it into the stored code.
    const Result dry = run("set Baud=9600 WiegandPulseWidth=20 --dry-run");
    EXPECT_EQ(dry.status, ExitStatus::Success);
    EXPECT_EQ(QString::fromUtf8(dry.out), "Baud: 0 (115200) -> 4 (9600)\nWiegandPulseWidth: 5 -> 20\n"
                                          "Пробный запуск: в считыватель ничего не записано.\n");
    EXPECT_TRUE(reader().writes().empty());

    forgetTraffic();
    // RSAddress=1 equals what the reader holds, so it gives no change entry.
    const Result written = run("set Baud=9600 WiegandPulseWidth=20 RSAddress=1 --json");
    EXPECT_EQ(written.status, ExitStatus::Success);
    // The values themselves for a line controller; RSAddress already held 1.
    EXPECT_EQ(
        written.json.value("changes").toArray(),
        (QJsonArray{
            QJsonObject{{"name", "Baud"}, {"old", 0}, {"new", 4}, {"oldText", "115200"}, {"newText", "9600"}},
            QJsonObject{{"name", "WiegandPulseWidth"},
                        {"old", 5},
                        {"new", 20},
                        {"oldText", "5"},
                        {"newText", "20"}}}));
    // Baud and WiegandPulseWidth live in two blocks, so only those two are written, unlike the
    // four writes of a load.
    EXPECT_EQ(codes(reader().writes()), QByteArray("\x83\x81"));
    EXPECT_EQ(reader().blocks[131][11], 4);
    // The pulse width is stored as the plain number at offset 1 of block 129.
    EXPECT_EQ(reader().blocks[129][1], 20);

    forgetTraffic();
    // Baud already holds 4 after the write above, so nothing is sent.
    const Result same = run("set Baud=9600");
    EXPECT_EQ(same.status, ExitStatus::Success);
    EXPECT_TRUE(reader().writes().empty()) << "a value the reader already holds is not written";
}

// A value the pages would not offer is refused before the link opens.
TEST_F(CliCommands, SetRefusesUnknownNamesAndValuesOutsideThePagesRangesBeforeAnythingIsSent) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The last four cases use U+212A KELVIN SIGN and U+017F LATIN SMALL LETTER LONG S, which full
    // Unicode case folding maps to K and s; matching must not fold them.
    const Case cases[] = {
        {"set WiegandPulseWidth=100",
         "kavroqr-cli: Недопустимое значение \"100\" параметра WiegandPulseWidth, допустимы: 1..99"},
        {"set Baud=1 WiegandFormat=27",
         "kavroqr-cli: Недопустимое значение \"27\" параметра WiegandFormat, допустимы: 26 (Wiegand 26), 34 "
         "(Wiegand 34), 42 (Wiegand 42), 44 (Wiegand 44), 50 (Wiegand 50), 58 (Wiegand 58), 66 (Wiegand 66)"},
        {"set CPUUserKey=00",
         "kavroqr-cli: неизвестный параметр CPUUserKey; изменяемые параметры: RSAddress, RSDataChannel"},
        // Names match without regard to the case of ASCII letters only.
        {"set \u212AeyLight=1", "kavroqr-cli: неизвестный параметр \u212AeyLight;"},
        {"set R\u017FAddress=1", "kavroqr-cli: неизвестный параметр R\u017FAddress;"},
        {"\u017Fet Baud=1", "kavroqr-cli: неизвестная команда \"\u017Fet\""},
        {"set Baud=1 --j\u017Fon", "kavroqr-cli: неизвестный параметр \"--j\u017Fon\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line runs twice, with --json added and without, and both must refuse it as a usage
        // error.
        const Result result = run(QString::fromUtf8(c.line) + " --json");
        EXPECT_EQ(result.status, ExitStatus::Usage);
        EXPECT_TRUE(result.json.value("error").toString().startsWith(QString::fromUtf8(c.error)))
            << result.json.value("error").toString().toStdString();
        const Result text = run(QString::fromUtf8(c.line));
        EXPECT_TRUE(text.err.startsWith(QString::fromUtf8(c.error)));
        // Every text usage error ends by pointing to the help.
        EXPECT_TRUE(text.err.endsWith("Справка: kavroqr-cli --help\n"));
        // Nothing is sent in either mode: the command line is checked before the link opens.
        EXPECT_TRUE(reader().frames.empty());
    }
}

TEST_F(CliCommands, AnUnplugDuringASetEndsWithTheBlocksTextAndTheFailureStatus) {
    // The fault makes the write of block 131, where KeyLight lives, fail with code -1.
    reader().applyFaults("131w=-1");
    const Result result = run("set KeyLight=0 --json");
    EXPECT_EQ(result.status, ExitStatus::OperationFailed);
    const QJsonArray messages = result.json.value("messages").toArray();
    // The block's own error is the only message; the general write error with '\r' between its
    // lines is the JSON error.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toObject().value("text").toString(),
              "В процессе записи параметров устройства произошла ошибка, код: -1");
    EXPECT_EQ(result.json.value("error").toString(), "Во время записи параметров в считыватель произошла "
                                                     "ошибка!\rПроверьте подключение и повторите попытку.");
}

TEST_F(CliCommands, UsageErrorsAndHelp) {
    // A load without a file is a usage error and opens no link.
    const Result usage = run("load --json");
    EXPECT_EQ(usage.status, ExitStatus::Usage);
    EXPECT_EQ(usage.json.value("result").toString(), "failed");
    EXPECT_TRUE(reader().frames.empty());

    // A line without a command is a mistake of the script, not a request for help.
    for (const QStringList& arguments : {QStringList{}, QStringList{"--json"}, QStringList{"--dry-run"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result none = run(arguments);
        EXPECT_EQ(none.status, ExitStatus::Usage);
        // With --json the error is read from the JSON object, otherwise from standard error.
        const QString error = arguments.contains("--json") ? none.json.value("error").toString() : none.err;
        EXPECT_TRUE(error.startsWith("kavroqr-cli: не указана команда")) << error.toStdString();
    }
    EXPECT_TRUE(reader().frames.empty());

    const Result help = run("--help");
    EXPECT_EQ(help.status, ExitStatus::Success);
    const QString out = QString::fromUtf8(help.out);
    // The help names every command with its arguments, the options and the table of exit codes,
    // down to status 6.
    for (const char* piece :
         {"info", "read [-o ФАЙЛ]", "load ФАЙЛ [--dry-run]", "default [--dry-run]", "set ИМЯ=ЗНАЧЕНИЕ",
          "set --list", "flash ОБРАЗ", "--json", "Коды завершения", "  6  "})
        EXPECT_TRUE(out.contains(QString::fromUtf8(piece))) << piece;

    // Every settable name with what it takes, in the help and on its own.
    const Result list = run("set --list");
    EXPECT_EQ(list.status, ExitStatus::Success);
    const QString listed = QString::fromUtf8(list.out);
    // Each settable value appears as "  name: accepted values" both in the help and in set --list,
    // built the same way from AcceptedValues.
    for (const ReaderValue* value : SettableValues()) {
        const QString line =
            QStringLiteral("  %1: %2\n").arg(QLatin1String(value->name), AcceptedValues(*value));
        EXPECT_TRUE(listed.contains(line)) << line.toStdString();
        EXPECT_TRUE(out.contains(line)) << line.toStdString();
    }
    // Baud's list shows each code with its rate; a numeric range such as the pulse width's is
    // shown as min..max.
    EXPECT_TRUE(listed.contains("  Baud: 0 (115200), 1 (57600), 2 (38400), 3 (19200), 4 (9600)\n"));
    EXPECT_TRUE(listed.contains("  WiegandPulseWidth: 1..99\n"));
    EXPECT_TRUE(reader().frames.empty()) << "a list needs no reader";
    // In JSON the settable values map each name to its accepted values as a string, here the range
    // "0..1".
    EXPECT_EQ(run("set --list --json")
                  .json.value("values")
                  .toObject()
                  .value("settable")
                  .toObject()
                  .value("NFCSwitch"),
              "0..1");
    // --list takes no assignments: adding one turns the command into a usage error.
    EXPECT_EQ(run("set --list Baud=1").status, ExitStatus::Usage);
}
