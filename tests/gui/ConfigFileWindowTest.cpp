// The window's configuration file commands and factory default commands on the virtual reader.
#include "ReaderModel.h"
#include "ZipWriter.h"
#include "base/AppPaths.h"
#include "config/ConfigurationText.h"
#include "config/DefaultConfArchive.h"
#include "pages/PagesHarness.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

namespace {
const QString Ask = "Утилита настройки";
const QString Info = "Информация";
const QString Error = "Ошибка!";
const QString LoadedAndWritten = "Конфигурация успешно считана и записана в считыватель!";
const QString Differs = "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?";
const QString Identical =
    "Конфигурация в файле и в считываетеле идентичны! Перезаписать конфигурацию в считывателе?";
const QString DefaultWritten = "Конфигурация по умолчанию успешно записана в считыватель!";

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

class ConfigFileWindow : public PagesHarness {
protected:
    // An answer left over means a dialog the test expected never came.
    void TearDown() override {
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        PagesHarness::TearDown();
    }

    // A fresh window connected in the developer mode to a reader of the model; a family of 0 or
    // more overrides the card family the firmware name gave.
    void connectModel(const char* model, int family) {
        form.reset();
        reader().setModel(model);
        form = std::make_unique<TMainForm>(inProcessLink());
        connectIn(modeDeveloper);
        // A card family no firmware name gives: the test reaches into the main record.
        if (family >= 0)
            const_cast<TQRReader*>(form->QRReader())->FReaderModel = std::uint8_t(family);
    }

    // The main record's configuration text.
    QString exported() const {
        QString text;
        EXPECT_TRUE(form->QRReader()->ExportConfiguration(text));
        return text;
    }
    QJsonObject exportedObject() const { return QJsonDocument::fromJson(exported().toUtf8()).object(); }

    // The shipped default archive of the family ("E" or "M") in the program folder's Data/Conf.
    void installShippedArchive(const char* family) {
        const QString name = QStringLiteral("default_KavroQR%1.dat").arg(family);
        QDir().mkpath(AppPaths::confDir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/") + name,
                                AppPaths::confDir() + name));
    }
    void installArchive(const char* family, const QByteArray& content, const QByteArray& password) {
        QDir().mkpath(AppPaths::confDir());
        QFile f(AppPaths::confDir() + QStringLiteral("default_KavroQR%1.dat").arg(family));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zipwriter::SingleEntryArchive("default.conf", content, password));
    }

    void openMenu() { emit control<QMenu>("pmReadConf")->aboutToShow(); }

    // A click on the drop-down button, then the menu's first entry, as a person loads a file.
    void loadThroughTheButton() {
        auto* menu = control<QMenu>("pmReadConf");
        bool shown = false;
        bool picked = false;
        QTimer::singleShot(0, menu, [&] {
            shown = menu->isVisible();
            menu->hide();
            control<QAction>("miLoadConfFromFile")->trigger();
            picked = true;
        });
        click("bntLoadConfFromFile");
        for (int i = 0; i < 200 && !picked; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(shown) << "the click opens the menu";
        ASSERT_TRUE(picked);
    }
    // The detailed text of the message box recorded at the index, absent when there is none.
    QJsonValue details(std::size_t index) const { return dialogs.messages().at(index).value("details"); }
    QAction* defaultEntry() { return control<QAction>("miLoadDefaultConf"); }
};

// The save proposes a dated name of the card family, and writes the record's text byte for byte
// under the chosen name with the extension ".conf", replacing an older file when the user agrees.
TEST_F(ConfigFileWindow, SaveWritesTheConfigurationTextUnderTheConfName) {
    struct Case {
        const char* model;
        int family; // forced card family, -1 keeps the reader's
        const char* chosen;
        const char* target;
        const char* proposed; // pattern
        bool replaces;        // an older file stands at the target
    };
    const Case cases[] = {
        {"VKE", -1, "x.txt", "x.conf", R"(^\d{12}_KavroQRVE\.conf$)", false},
        {"HM", -1, "noextension", "noextension.conf", R"(^\d{12}_KavroQRVM\.conf$)", false},
        {"VE", 7, "other.conf", "other.conf", "^$", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        connectModel(c.model, c.family);
        const QString target = programPath(c.target);
        std::vector<Box> expected{{"Экспорт успешно завершен.", Info, 64}};
        if (c.replaces) {
            writeFile(c.target,
                      "older contents, longer than the configuration text that replaces them ... "
                      "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ..."
                      "... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ... ...");
            expected.insert(expected.begin(),
                            {"Файл \"" + target + "\" существует!\r\nЗаменить?", "Подтверждение", 52});
        }
        dialogs.addAnswer(programPath(c.chosen));
        if (c.replaces)
            dialogs.addAnswer("yes");
        click("bntSaveConfIntoFile");

        const auto& records = dialogs.records();
        ASSERT_EQ(records.size(), expected.size() + 1);
        EXPECT_EQ(records[0].value("kind").toString(), "save-file");
        EXPECT_EQ(records[0].value("folder").toString(), AppPaths::programDir());
        EXPECT_EQ(records[0].value("filter").toString(), "");
        EXPECT_TRUE(QRegularExpression(c.proposed).match(records[0].value("proposed").toString()).hasMatch())
            << records[0].value("proposed").toString().toStdString();
        EXPECT_EQ(boxes(), expected);
        EXPECT_EQ(contentOf(target), ConfigurationTextToBytes(exported()));
        if (QString(c.chosen) != c.target) {
            EXPECT_FALSE(QFile::exists(programPath(c.chosen)));
        }
    }
}

TEST_F(ConfigFileWindow, SaveCancelledWritesNothing) {
    connectIn(modeDeveloper);
    dialogs.addAnswer("<cancel>");
    click("bntSaveConfIntoFile");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files), QStringList());
}

// Whatever stands at the target stays as it was when the user refuses or the write fails.
TEST_F(ConfigFileWindow, SaveThatDoesNotHappenKeepsWhatWasThere) {
    connectIn(modeDeveloper);

    const QString old = writeFile("old.conf", "old contents");
    dialogs.addAnswer(programPath("old.txt"));
    dialogs.addAnswer("no");
    click("bntSaveConfIntoFile");
    EXPECT_EQ(boxes(),
              (std::vector<Box>{{"Файл \"" + old + "\" существует!\r\nЗаменить?", "Подтверждение", 52}}));
    EXPECT_EQ(contentOf(old), "old contents");

    // A folder in the target's place: the user agrees, the write fails, the folder and its
    // content survive and the general error box names the file.
    const QString folder = programPath("folder.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inside = writeFile("folder.conf/keep.txt", "kept");
    dialogs.clearRecords();
    dialogs.addAnswer(programPath("folder"));
    dialogs.addAnswer("yes");
    click("bntSaveConfIntoFile");
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].style, 16);
    EXPECT_EQ(shown[1].title, Error);
    EXPECT_TRUE(shown[1].text.contains(folder)) << shown[1].text.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(contentOf(inside), "kept");

    // A folder that does not exist: no question, the error, nothing created.
    const QString nowhere = programPath("missing/x.conf");
    dialogs.clearRecords();
    dialogs.addAnswer(nowhere);
    click("bntSaveConfIntoFile");
    shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style, 16);
    EXPECT_TRUE(shown[0].text.contains(nowhere)) << shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(programPath("missing")));
}

// A file equal to the reader: only a question; Yes writes the record again.
TEST_F(ConfigFileWindow, LoadOfTheReadersOwnConfiguration) {
    struct Case {
        const char* answer;
        bool writeFails;
        std::vector<Box> after; // the boxes after the question (besides a block's own box)
        std::size_t writes;
    };
    const Case cases[] = {
        {"no", false, {}, 0},
        {"yes", false, {{LoadedAndWritten, Info, 64}}, 4},
        {"yes", true, {{"В процессе импорта конфигурации произошла ошибка!", Error, 16}}, 1}, // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.writeFails ? " failing" : ""));
        reader().faults.clear();
        connectIn(modeDeveloper);
        const QString before = exported();
        const QString file = writeFile("same_KavroQRVE.conf", ConfigurationTextToBytes(before));
        if (c.writeFails)
            reader().faults[{131, 1}].status = 5;
        dialogs.addAnswer(file);
        dialogs.addAnswer(c.answer);
        loadThroughTheButton();

        EXPECT_EQ(dialogs.records()[0].value("filter").toString(),
                  "Файлы конфигурации KavroQR (*_KavroQRVE.conf)|*_KavroQRVE.conf");
        auto shown = boxes();
        ASSERT_GE(shown.size(), 1u);
        EXPECT_EQ(shown.front(), (Box{Identical, Ask, 36}));
        EXPECT_TRUE(details(0).isUndefined()) << "nothing changes, nothing to tell";
        if (c.writeFails)
            shown.erase(shown.begin() + 1); // the device block's own error box
        EXPECT_EQ(std::vector<Box>(shown.begin() + 1, shown.end()), c.after);
        EXPECT_EQ(reader().writes().size(), c.writes);
        EXPECT_EQ(exported(), before);
        form->SetDisconnectedState();
    }
}

// A file that differs: No shows its values against the reader's snapshot and leaves the reader
// and the main record as they are; Yes writes them and makes them the snapshot.
TEST_F(ConfigFileWindow, LoadOfADifferentConfiguration) {
    connectIn(modeDeveloper);
    QJsonObject config = exportedObject();
    ASSERT_EQ(config.value("Baud").toInt(), 0);
    config["Baud"] = 2;
    config["WiegandFormat"] = 34;
    const QString file = writeFile("other_KavroQRVE.conf", compact(config));
    const QByteArray deviceBefore = reader().blocks[131];

    dialogs.addAnswer(file);
    dialogs.addAnswer("no");
    control<QAction>("miLoadConfFromFile")->trigger();
    EXPECT_EQ(boxes(), (std::vector<Box>{{Differs, Ask, 36}, {"Конфигурация успешно считана!", Info, 64}}));
    EXPECT_EQ(form->QRReader()->FBaud, 0);
    EXPECT_EQ(pages().cmbBaud->currentText(), "38400");
    EXPECT_EQ(pages().cmbWiegandFormat->currentText(), "Wiegand 34");
    EXPECT_TRUE(pages().btnWriteConfDev->isEnabled());
    EXPECT_TRUE(pages().btnWriteWiegand->isEnabled());
    EXPECT_TRUE(reader().writes().empty());
    EXPECT_EQ(reader().blocks[131], deviceBefore);

    // The same file again still differs from the reader: written on Yes, the main record and the
    // pages' snapshots follow.
    dialogs.clearRecords();
    dialogs.addAnswer(file);
    dialogs.addAnswer("yes");
    loadThroughTheButton();
    EXPECT_EQ(boxes(), (std::vector<Box>{{Differs, Ask, 36}, {LoadedAndWritten, Info, 64}}));
    EXPECT_EQ(reader().blocks[131][11], 2);
    EXPECT_EQ(reader().blocks[129][0], 34);
    EXPECT_EQ(reader().blocks[131].mid(5, 5), "QUARN");
    EXPECT_EQ(form->QRReader()->FBaud, 2);
    EXPECT_EQ(pages().cmbBaud->currentText(), "38400");
    EXPECT_FALSE(pages().btnWriteConfDev->isEnabled());
    EXPECT_FALSE(pages().btnWriteWiegand->isEnabled());
}

TEST_F(ConfigFileWindow, LoadWhoseWriteFailsKeepsThePagesAsTheyWere) {
    connectIn(modeDeveloper);
    QJsonObject config = exportedObject();
    config["Baud"] = 3;
    config["WiegandFormat"] = 42;
    const QString file = writeFile("other.conf", compact(config));
    reader().faults[{129, 1}].status = 5;
    dialogs.addAnswer("yes");
    form->configFiles().LoadConfFromFile(file);

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 3u); // the question, the connection block's own box, ours
    EXPECT_EQ(shown[0], (Box{Differs, Ask, 36}));
    EXPECT_EQ(shown[2], (Box{"В процессе импорта конфигурации произошла ошибка", Error, 16}));
    EXPECT_EQ(form->QRReader()->FBaud, 3); // the file's values stay in the record
    EXPECT_EQ(reader().blocks[131][11], 3);
    EXPECT_EQ(pages().cmbBaud->currentText(), "115200");
    EXPECT_EQ(pages().cmbWiegandFormat->currentText(), "Wiegand 26");
}

// A key the file lacks keeps the reader's value; keys outside the configuration are ignored.
TEST_F(ConfigFileWindow, LoadTouchesOnlyTheKeysTheFileCarries) {
    reader().blocks[131][11] = 4; // 9600 baud
    connectIn(modeDeveloper);
    QJsonObject expected = exportedObject();
    expected["WiegandFormat"] = 44;
    const QByteArray deviceBefore = reader().blocks[131];

    dialogs.addAnswer("yes");
    form->configFiles().LoadConfFromFile(
        writeFile("partial.conf", R"({"RSAddress":99,"WiegandFormat":44,"Unknown":"x"})"));
    EXPECT_EQ(boxes(), (std::vector<Box>{{Differs, Ask, 36}, {LoadedAndWritten, Info, 64}}));
    EXPECT_EQ(exportedObject(), expected);
    EXPECT_EQ(reader().blocks[131], deviceBefore); // address 1 and 9600 baud stay
    EXPECT_EQ(reader().blocks[129][0], 44);
}

// Files that cannot be loaded: one box each, nothing asked, the record and the reader untouched.
TEST_F(ConfigFileWindow, LoadOfAFileThatCannotBeUsed) {
    connectIn(modeDeveloper);
    const QString before = exported();
    const QString tooLarge = writeFile("large.conf", QByteArray(1024 * 1024 + 1, ' '));
    QDir().mkpath(programPath("folder.conf"));
    const std::pair<QString, Box> cases[] = {
        {writeFile("text.conf", "WiegandFormat=34"),
         {"В процессе чтения конфигурации из файла \"" + programPath("text.conf") + "\" произошла ошибка!",
          Error, 16}},
        {writeFile("baud.conf", R"({"WiegandFormat":34,"Baud":300})"),
         {"В процессе чтения конфигурации из файла \"" + programPath("baud.conf") + "\" произошла ошибка!",
          Error, 16}},
        {programPath("missing.conf"),
         {"Файл \"" + programPath("missing.conf") + "\" отсутствует!", "Внимание!", 48}},
        {programPath("folder.conf"),
         {"\"" + programPath("folder.conf") + "\" является папкой, а не файлом!", "Внимание!", 48}},
        {tooLarge,
         {"В процессе импорта конфигурации произошла ошибка: файл \"" + tooLarge +
              "\" слишком велик для файла конфигурации!",
          Error, 16}},
    };
    for (const auto& [file, box] : cases) {
        SCOPED_TRACE(file.toStdString());
        dialogs.clearRecords();
        form->configFiles().LoadConfFromFile(file);
        EXPECT_EQ(boxes(), std::vector<Box>{box});
        EXPECT_EQ(exported(), before);
    }
    EXPECT_TRUE(reader().writes().empty());
}

// A value no page offers, or a product key that would lock the program out, fails the load as a
// broken file does: the box names the file, its details the key, the value and what is accepted.
TEST_F(ConfigFileWindow, LoadOfAValueNoPageOffers) {
    connectIn(modeDeveloper);
    const QString before = exported();
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Baud":1,"WiegandFormat":27})",
         "WiegandFormat: 27 не допускается; допустимо: 26 (Wiegand 26), 34 (Wiegand 34), 42 (Wiegand 42), "
         "44 (Wiegand 44), 50 (Wiegand 50), 58 (Wiegand 58), 66 (Wiegand 66)"},
        {R"({"ContentLength":200})", "ContentLength: 200 не допускается; допустимо: 1..16"},
        {R"({"KeyLight":2})", "KeyLight: 2 не допускается; допустимо: 0 (Выкл), 1 (5 секунд)"},
        {R"({"ProductKey":"QUARNXYZ"})", "ProductKey: \"QUARNXYZ\" не допускается; допустимо: QUARN"},
    };
    const QString file = programPath("values_KavroQRVE.conf");
    for (const auto& [content, refusal] : cases) {
        SCOPED_TRACE(content);
        writeFile("values_KavroQRVE.conf", content);
        dialogs.clearRecords();
        const Outcome loaded = form->configFiles().LoadConfFromFile(file);
        EXPECT_EQ(loaded.kind, FailureKind::Input);
        const Box refused{"В процессе чтения конфигурации из файла \"" + file + "\" произошла ошибка!", Error,
                          16};
        EXPECT_EQ(boxes(), std::vector<Box>{refused});
        EXPECT_EQ(details(0).toString(), QString::fromUtf8(refusal));
        EXPECT_EQ(exported(), before);
    }
    EXPECT_TRUE(reader().writes().empty());
}

// A reader without the key backlight byte: the question lists no key backlight change and says
// why; the reader's device block keeps its twelve bytes.
TEST_F(ConfigFileWindow, LoadToAReaderWithoutTheKeyBacklight) {
    const QString name = QStringLiteral("Kavro-QR-VE-1.0.3");
    reader().firmwareName = name;
    reader().blocks = sim::model::defaultBlocks(name);
    connectIn(modeDeveloper);
    const QString file = writeFile("keylight_KavroQRVE.conf", R"({"Baud":3,"KeyLight":1})");
    dialogs.addAnswer("yes");
    form->configFiles().LoadConfFromFile(file);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().front(), (Box{Differs, Ask, 36}));
    EXPECT_EQ(details(0).toString(), "Скорость передачи: 115200 → 19200\n"
                                     "Подсветка клавиш: не записывается — считыватель Kavro-QR-VE не "
                                     "поддерживает этот параметр");
    EXPECT_EQ(reader().blocks[131].size(), 12);
    EXPECT_EQ(reader().blocks[131][11], 3);
}

// The default entry offers itself only when the archive of the reader's card family is there.
TEST_F(ConfigFileWindow, DefaultEntryFollowsTheArchiveOfTheCardFamily) {
    struct Case {
        const char* model;
        const char* installed; // archive family present in Data/Conf, "" none
        int family;            // forced card family, -1 keeps the reader's
        bool enabled;
    };
    const Case cases[] = {
        {"VKE", "E", -1, true}, {"HM", "M", -1, true}, {"VKE", "M", -1, false},
        {"HM", "E", -1, false}, {"VE", "", -1, false}, {"VE", "E", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " with " + c.installed);
        QDir(AppPaths::confDir()).removeRecursively();
        if (*c.installed)
            installShippedArchive(c.installed);
        connectModel(c.model, c.family);
        defaultEntry()->setEnabled(!c.enabled);
        openMenu();
        EXPECT_EQ(defaultEntry()->isEnabled(), c.enabled);
        EXPECT_TRUE(boxes().empty());
    }
}

// Both default commands write the archive of the reader's family and refresh the pages.
TEST_F(ConfigFileWindow, DefaultCommandsWriteTheArchiveOfTheFamily) {
    struct Case {
        const char* model;
        TModeView mode;
        const char* command;
        int wiegand;
    };
    const Case cases[] = {
        {"VKE", modeDeveloper, "miLoadDefaultConf", 26},
        {"HM", modeDeveloper, "miLoadDefaultConf", 34},
        {"VKE", modeSimple, "btSaveDefaultConf", 26},
        {"HKM", modeSimple, "btSaveDefaultConf", 34},
    };
    installShippedArchive("E");
    installShippedArchive("M");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.command);
        form.reset();
        reader().setModel(c.model);
        reader().blocks[129][0] = 66;
        reader().blocks[129][1] = 40;
        form = std::make_unique<TMainForm>(inProcessLink());
        connectIn(c.mode);
        if (c.mode == modeDeveloper) {
            openMenu();
            defaultEntry()->trigger();
        } else {
            click(c.command);
        }

        EXPECT_EQ(boxes(), (std::vector<Box>{{DefaultWritten, Info, 64}}));
        EXPECT_EQ(reader().blocks[129][0], c.wiegand);
        EXPECT_EQ(reader().blocks[129][1], 5);              // pulse width of the archive
        EXPECT_EQ(reader().blocks[131].mid(5, 5), "QUARN"); // the archive has no product key
        const QString width =
            c.mode == modeDeveloper ? pages().sePulseWidth->text() : pages().sePulseWidth2->text();
        EXPECT_EQ(width, "5");
        const char* writeButton = c.mode == modeDeveloper ? "btnWriteWiegand" : "btnWriteConfDev2";
        EXPECT_FALSE(control<QPushButton>(writeButton)->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The simple page's button asks the reader for its firmware first: a reader flashed with the
// other card family since the connect gets that family's default.
TEST_F(ConfigFileWindow, SimpleDefaultFollowsTheFirmwareTheReaderRunsNow) {
    installShippedArchive("E");
    installShippedArchive("M");
    connectIn(modeSimple);
    reader().firmwareName = "Kavro-QR-VKM-1.0.3";
    click("btSaveDefaultConf");
    EXPECT_EQ(boxes(), (std::vector<Box>{{DefaultWritten, Info, 64}}));
    EXPECT_EQ(reader().blocks[129][0], 34);
    EXPECT_EQ(form->QRReader()->FReaderModel, 1);
    EXPECT_EQ(pages().edtCardFormat2->text(), "Mifare");
}

// Archives that cannot be used: one box, nothing written, the main record as it was.
TEST_F(ConfigFileWindow, DefaultArchiveThatCannotBeUsed) {
    struct Case {
        const char* name;
        QByteArray content;
        QByteArray password;
        QString box; // the whole text, or the ending when it starts with "…"
    };
    const Case cases[] = {
        {"another password", R"({"WiegandFormat":34})", "AnotherPassword", "…неверный пароль"},
        {"bad value", R"({"WiegandFormat":34,"Baud":300})", DefaultConfArchivePassword,
         "В процессе чтения конфигурации по умолчанию произошла ошибка!"},
        // A foreign or damaged archive whose value no page offers is refused the same way.
        {"value no page offers", R"({"WiegandFormat":27})", DefaultConfArchivePassword,
         "В процессе чтения конфигурации по умолчанию произошла ошибка!"},
    };
    const std::pair<TModeView, const char*> commands[] = {{modeDeveloper, "miLoadDefaultConf"},
                                                          {modeSimple, "btSaveDefaultConf"}};
    for (const Case& c : cases) {
        for (const auto& [mode, command] : commands) {
            SCOPED_TRACE(std::string(c.name) + " " + command);
            installArchive("E", c.content, c.password);
            form.reset();
            reader().reset();
            form = std::make_unique<TMainForm>(inProcessLink());
            connectIn(mode);
            const QString before = exported();
            if (mode == modeDeveloper)
                defaultEntry()->trigger();
            else
                click(command);

            const auto shown = boxes();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].style, 16);
            if (c.box.startsWith(u'…')) {
                EXPECT_TRUE(shown[0].text.endsWith(c.box.mid(1))) << shown[0].text.toStdString();
            } else {
                EXPECT_EQ(shown[0].text, c.box);
            }
            EXPECT_TRUE(reader().writes().empty());
            EXPECT_EQ(exported(), before);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

// The simple page's default write when the reader does not answer as it should.
TEST_F(ConfigFileWindow, SimpleDefaultWithAFailingReader) {
    struct Case {
        std::pair<std::uint8_t, std::uint8_t> fault; // code, direction
        QString box;
        bool writes;
    };
    const QString retry = "Проверьте подключение считывателя и повторите попытку";
    const Case cases[] = {
        {{18, 0},
         "Во время чтения версии прошивки считывателя произошла ошибка!\rПроверьте подключение и повторите "
         "попытку!",
         false},
        {{131, 0}, retry + "!", false},
        {{128, 0}, retry + "!", false},
        {{130, 1}, "В процессе записи конфигурации произошла ошибка!\r" + retry + ".", true},
    };
    installShippedArchive("E");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault.first));
        reader().faults.clear();
        connectIn(modeSimple);
        reader().faults[c.fault].status = -13;
        click("btSaveDefaultConf");
        EXPECT_EQ(boxes(), (std::vector<Box>{{c.box, Error, 16}}));
        EXPECT_EQ(!reader().writes().empty(), c.writes);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        form->SetDisconnectedState();
    }
}

// The questions before a write tell what the write changes, old → new, by the pages' labels;
// the question itself stays as it was.
TEST_F(ConfigFileWindow, QuestionAndDefaultTellWhatChanges) {
    installShippedArchive("E");
    connectIn(modeDeveloper);
    const QString wiegandBefore = pages().cmbWiegandFormat->currentText();
    ASSERT_NE(wiegandBefore, "Wiegand 34");
    QJsonObject config = exportedObject();
    config["Baud"] = 2;
    config["WiegandFormat"] = 34;
    const QString file = writeFile("other_KavroQRVE.conf", compact(config));
    dialogs.addAnswer("no");
    form->configFiles().LoadConfFromFile(file);
    EXPECT_EQ(boxes().front(), (Box{Differs, Ask, 36}));
    // Values as the pages show them, labels as the program spells them itself.
    EXPECT_EQ(details(0).toString(),
              QStringLiteral("Скорость передачи: 115200 → 38400\nWiegand формат: %1 → Wiegand 34")
                  .arg(wiegandBefore));

    // The factory default tells what it changed in its closing box, and nothing once the reader
    // holds it already.
    form->SetDisconnectedState();
    reader().blocks[129][0] = 66;
    reader().blocks[129][1] = 40;
    connectIn(modeDeveloper);
    openMenu();
    defaultEntry()->trigger();
    ASSERT_EQ(boxes(), (std::vector<Box>{{DefaultWritten, Info, 64}}));
    const QStringList lines = details(0).toString().split(u'\n');
    EXPECT_TRUE(lines.contains("Wiegand формат: Wiegand 66 → Wiegand 26"))
        << details(0).toString().toStdString();
    EXPECT_TRUE(lines.contains("Ширина импульса: 40 → 5"));

    dialogs.clearRecords();
    openMenu();
    defaultEntry()->trigger();
    ASSERT_EQ(boxes(), (std::vector<Box>{{DefaultWritten, Info, 64}}));
    EXPECT_TRUE(details(0).isUndefined());
}

// A file whose name says it is meant for the other card family is the technician's call: the
// question says so above the changes, whichever branch the load takes, and nothing else changes.
TEST_F(ConfigFileWindow, AFileOfTheOtherCardFamilyIsNamedInTheQuestion) {
    connectIn(modeDeveloper);
    const QString warning =
        QStringLiteral("Внимание! Файл \"line_KavroQRVM.conf\" предназначен для считывателей с "
                       "картами Mifare, а считыватель читает карты EM-Marine.");
    QJsonObject config = exportedObject();
    const QString same = writeFile("line_KavroQRVM.conf", compact(config));
    dialogs.addAnswer("no");
    form->configFiles().LoadConfFromFile(same);
    EXPECT_EQ(details(0).toString(), warning);

    config["Baud"] = 2;
    const QString other = writeFile("line_KavroQRVM.conf", compact(config));
    dialogs.clearRecords();
    dialogs.addAnswer("no");
    form->configFiles().LoadConfFromFile(other);
    EXPECT_EQ(boxes().front(), (Box{Differs, Ask, 36}));
    const QStringList lines = details(0).toString().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << details(0).toString().toStdString();
    EXPECT_EQ(lines[0], warning);
    EXPECT_TRUE(lines[1].contains("38400")) << "the change follows the warning";

    dialogs.clearRecords();
    dialogs.addAnswer("no");
    form->configFiles().LoadConfFromFile(writeFile("line_KavroQRVE.conf", compact(config)));
    EXPECT_FALSE(details(0).toString().contains("Внимание!"));
}
