#include "service/ServicePage.h"
#include "FakeBootloader.h"
#include "base/AnsiCodePage.h"
#include "context/ReaderContext.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "service/FirmwareController.h"
#include "shell/MainForm.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <gmock/gmock.h>

// The window on a fake reader whose bootloader answers at once; the update's waits only let
// the window process its messages and note what the window allowed meanwhile.
class ServicePage : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        resetFakeBootloader();
        form = std::make_unique<TMainForm>(std::make_unique<ReaderLink>(fakeBootloaderFunctions()));
        form->show();
        QApplication::processEvents();
        page = (&form->firmware().view());
        form->firmware().Sleep = [this](int milliseconds) {
            sleeps.push_back(milliseconds);
            duringRun.push_back({form->btnConnect->isEnabled(), form->btnClose->isEnabled(),
                                 page->btnUpdateFirmware->isEnabled(), page->btnSelectUpdateFile->isEnabled(),
                                 form->PagerMain->tabBar()->isEnabled(), logInFront()});
            QApplication::processEvents();
        };
    }

    void TearDown() override {
        form.reset();
        TestEnvironment::TearDown();
    }

    QString writeFile(const QString& name, qint64 size) {
        const QString path = programPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image(size));
        return QDir::toNativeSeparators(path);
    }
    static QByteArray image(qint64 size) {
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i % 253);
        return bytes;
    }

    bool logInFront() const {
        return page->pnlUpdateFirmware->currentWidget() == page->pnlUpdateFirmwareShowLog;
    }
    bool buttonsEnabled() const {
        return form->btnConnect->isEnabled() && form->btnClose->isEnabled() &&
               page->btnUpdateFirmware->isEnabled() && page->btnSelectUpdateFile->isEnabled();
    }
    // The reader drawn in the page's left panel; exactly one picture shows.
    QString shownPicture() const {
        static const std::map<ReaderPicture::Variant, QString> names{{ReaderPicture::Variant::Blank, "blank"},
                                                                     {ReaderPicture::Variant::V, "V"},
                                                                     {ReaderPicture::Variant::H, "H"},
                                                                     {ReaderPicture::Variant::VK, "VK"},
                                                                     {ReaderPicture::Variant::HK, "HK"}};
        QStringList shown;
        for (auto* picture : form->tsService->findChildren<ReaderPicture*>())
            if (!picture->isHidden())
                shown << names.at(picture->variant());
        return shown.join(",");
    }

    // The update action as the button and the unattended run trigger it.
    void update(const QString& fileName) {
        page->edUpdateFileName->setText(fileName);
        form->firmware().btnUpdateFirmwareClick();
    }

    FakeBootloader& fake() { return fakeBootloader(); }
    static QString dailyLogPath() { return AppPaths::logDir() + DailyLogFileName(QDate::currentDate()); }

    std::unique_ptr<TMainForm> form;
    TServicePage* page = nullptr;
    std::vector<int> sleeps;
    std::vector<std::vector<bool>> duringRun;
};

TEST_F(ServicePage, FlashesOnlyBinFilesOfAcceptedSize) {
    struct FileCase {
        QString name;
        qint64 size; // -1: no such file
        bool flashed;
    };
    const std::vector<FileCase> cases{
        {"one.bin", 1, true},       {"CAPITALS.BIN", 100, true},
        {"Mixed.Bin", 100, true},   {"largest.bin", FirmwareUpdate::MaxImageSize, true},
        {"empty.bin", 0, false},    {"too-large.bin", FirmwareUpdate::MaxImageSize + 1, false},
        {"image.txt", 100, false},  {"image.bin.txt", 100, false},
        {"missing.bin", -1, false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        resetFakeBootloader();
        dialogs.clearRecords();
        const QString path = c.size >= 0 ? writeFile(c.name, c.size) : programPath(c.name);

        update(path);

        if (c.flashed) {
            EXPECT_EQ(fake().flash, image(c.size));
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0]["text"].toString(), "Прошивка считывателя успешно обновлена!");
        } else {
            // Refused without a word: no reader call, no box, the page as it was.
            EXPECT_FALSE(fake().touched());
            EXPECT_TRUE(dialogs.records().empty());
            EXPECT_FALSE(logInFront());
            EXPECT_EQ(page->edUpdateFileName->text(), path);
        }
        EXPECT_TRUE(form->btnConnect->isEnabled() && form->btnClose->isEnabled() &&
                    page->btnSelectUpdateFile->isEnabled());
    }
}

TEST_F(ServicePage, TheUpdateButtonFollowsTheTypedFileName) {
    const QString text = writeFile("notes.txt", 10);
    const QString folder = programPath("folder.bin");
    QDir().mkpath(folder);
    writeFile("relative.bin", 10);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(programDir.path());
    struct NameCase {
        QString typed;
        bool enabled;
    };
    const std::vector<NameCase> cases{{text, true},
                                      {"relative.bin", true},
                                      {programPath("missing.bin"), false},
                                      {folder, false},
                                      {"", false}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        page->edUpdateFileName->setText(c.typed);
        EXPECT_EQ(page->btnUpdateFirmware->isEnabled(), c.enabled);
    }
    // The name of an existing file that is no image still flashes nothing.
    update(text);
    EXPECT_FALSE(fake().touched());
    QDir::setCurrent(previous);
}

TEST_F(ServicePage, ASuccessfulUpdateKeepsTheWindowLockedThenReturnsToTheDisconnectedState) {
    fake().applicationPolls = 2;
    page->lbFirmwareVersion->setText("Kavro-QR-OLD");

    update(writeFile("new.bin", 130));

    ASSERT_FALSE(duringRun.empty());
    for (const auto& state : duringRun)
        EXPECT_THAT(state, ::testing::ElementsAre(false, false, false, false, false, true));
    EXPECT_THAT(sleeps, ::testing::Contains(1000));
    EXPECT_EQ(fake().flash, image(130));
    // After the flash the maker mark goes into the product key; the other bytes stay.
    EXPECT_EQ(fake().deviceBlock,
              QByteArray::fromHex("0105000300") + "QUARN" + QByteArray::fromHex("000001"));
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["style"].toInt(), 64);
    EXPECT_EQ(messages[0]["title"].toString(), "Информация");
    // The disconnected state: the page starts afresh.
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
    EXPECT_FALSE(logInFront());
    EXPECT_EQ(page->edUpdateFileName->text(), "");
    EXPECT_EQ(page->lbFirmwareVersion->text(), "");
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_TRUE(form->PagerMain->tabBar()->isEnabled());
    EXPECT_FALSE(form->firmware().Updating());
    // The log went into the day's file as plain lines.
    QFile dailyLog(dailyLogPath());
    ASSERT_TRUE(dailyLog.open(QIODevice::ReadOnly));
    const QString logged = AnsiCodePage::decode(dailyLog.readAll());
    EXPECT_TRUE(logged.contains(" > Отключите считыватель\r\n"));
    EXPECT_TRUE(logged.contains(" > Записано 130 байт\r\n"));
}

TEST_F(ServicePage, AFailedUpdateShowsItsErrorAndKeepsTheLogInFront) {
    fake().results["EarseFlashApp"] = -13;
    const QString file = writeFile("new.bin", 130);

    update(file);

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["style"].toInt(), 16);
    EXPECT_EQ(messages[0]["title"].toString(), "Ошибка!");
    EXPECT_EQ(messages[0]["text"].toString(), "В процессе обновления прошивки считывателя произошла ошибка!\r"
                                              "Проверьте подключение и повторите попытку.");
    EXPECT_TRUE(logInFront());
    const QTextBlock last = page->mUpdateFirmwareLog->document()->lastBlock();
    EXPECT_TRUE(last.text().endsWith(" > Превышено время ожидания удаления старой прошивки"));
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(page->edUpdateFileName->text(), file);
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_FALSE(form->firmware().Updating());
    EXPECT_TRUE(std::find(fake().calls.begin(), fake().calls.end(), "SwitchApp") == fake().calls.end());
    EXPECT_TRUE(fake().transfers.empty()) << "no maker mark after a failure";
}

TEST_F(ServicePage, AnErrorDuringTheUpdateIsReportedWithItsMessage) {
    // The day's log file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(dailyLogPath()));

    update(writeFile("new.bin", 130));

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QString text = messages[0]["text"].toString();
    EXPECT_TRUE(text.startsWith(
        "В процессе обновления прошивки считывателя произошла ошибка: Не удалось открыть файл"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("!"));
    EXPECT_EQ(messages[0]["style"].toInt(), 16);
    EXPECT_TRUE(fake().chunks.empty());
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
}

TEST_F(ServicePage, ChoosingAFileWhileDisconnectedAsksTheReaderForItsFirmware) {
    const QString image = writeFile("chosen.bin", 10);
    const std::vector<std::pair<QString, QString>> cases{
        {"Kavro-QR-VKE-1.0.3", "VK"},
        {"Kavro-QR-HM-2.0", "H"},
        {"Kavro-QR-XE-1.0", "blank"},
        // A name that cannot be taken apart leaves body and keypad at 0: the upright reader.
        {"unknown firmware", "V"},
    };
    for (const auto& [firmwareName, picture] : cases) {
        SCOPED_TRACE(firmwareName.toStdString());
        resetFakeBootloader();
        dialogs.clearRecords();
        form->firmware().ResetFile();
        fake().firmwareName = firmwareName;
        dialogs.addAnswer(image);

        page->btnSelectUpdateFile->click();

        ASSERT_EQ(dialogs.records().size(), 1u);
        const auto request = dialogs.records()[0];
        EXPECT_EQ(request["kind"].toString(), "open-file");
        EXPECT_EQ(request["filter"].toString(), "Файлы обновления прошивки (*.bin)|*.bin");
        // No firmware folder: the program's folder.
        EXPECT_EQ(request["folder"].toString(), QDir::toNativeSeparators(programDir.path() + "/"));
        EXPECT_EQ(page->edUpdateFileName->text(), image);
        EXPECT_TRUE(page->btnUpdateFirmware->isEnabled());
        EXPECT_EQ(page->lbFirmwareVersion->text(), firmwareName);
        EXPECT_EQ(shownPicture(), picture);
        ASSERT_EQ(fake().transfers.size(), 1u);
        EXPECT_EQ(fake().transfers[0].first, 18);
    }
}

TEST_F(ServicePage, ChoosingAFileOtherwiseLeavesLabelAndPicture) {
    QDir().mkpath(programPath("Data/Firmaware"));
    const QString image = writeFile("Data/Firmaware/chosen.bin", 10);
    const QString text = writeFile("chosen.txt", 10);
    struct ChoiceCase {
        const char* name;
        QString answer;
        bool connected;
        std::int32_t transferStatus;
        QString fileName;
    };
    const std::vector<ChoiceCase> cases{
        {"cancelled", "<cancel>", false, 0, ""},
        {"not an image", text, false, 0, ""},
        {"no such file", programPath("gone.bin"), false, 0, ""},
        {"reader does not answer", image, false, -5, image},
        {"reader connected", image, true, 0, image},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->SetDisconnectedState();
        resetFakeBootloader();
        dialogs.clearRecords();
        fake().transferStatus = c.transferStatus;
        if (c.connected) {
            fake().applicationPolls = 1;
            form->context().session().OpenReaderLink();
        }
        page->lbFirmwareVersion->setText("as activated");
        dialogs.addAnswer(c.answer);

        page->btnSelectUpdateFile->click();

        EXPECT_EQ(dialogs.records().at(0)["folder"].toString(),
                  QDir::toNativeSeparators(programDir.path() + "/Data/Firmaware/"));
        EXPECT_EQ(page->edUpdateFileName->text(), c.fileName);
        EXPECT_EQ(page->lbFirmwareVersion->text(), "as activated");
        EXPECT_EQ(shownPicture(), "blank");
        EXPECT_EQ(dialogs.messages().size(), 0u);
    }
}

TEST_F(ServicePage, ActivationShowsTheConnectedReaderOrNothing) {
    // A window of its own on the virtual reader, connected to a reader with body H and a keypad.
    form = std::make_unique<TMainForm>(inProcessLink());
    form->show();
    page = &form->firmware().view();
    reader().setModel("Kavro-QR-HKM-2.0");
    form->btnConnect->click();
    ASSERT_TRUE(form->Connected());
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);

    form->PagerMain->setCurrentWidget(form->tsService);

    EXPECT_EQ(page->lbFirmwareVersion->text(), "Kavro-QR-HKM-2.0");
    EXPECT_EQ(shownPicture(), "HK");
    EXPECT_FALSE(page->btnUpdateFirmware->isEnabled());

    form->SetDisconnectedState();
    page->edUpdateFileName->setText(writeFile("any.bin", 5));
    form->PagerMain->setCurrentWidget(form->tsService);

    EXPECT_EQ(page->lbFirmwareVersion->text(), "");
    EXPECT_EQ(shownPicture(), "blank");
    EXPECT_TRUE(page->btnUpdateFirmware->isEnabled());
}

TEST_F(ServicePage, TheWindowCanNeitherBeClosedNorSwitchedDuringAnUpdate) {
    bool tried = false;
    form->firmware().Sleep = [&](int) {
        if (tried)
            return;
        tried = true;
        for (const int key : {Qt::Key_Insert, Qt::Key_F}) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier | Qt::ShiftModifier);
            QApplication::sendEvent(page->mUpdateFirmwareLog, &event);
        }
        form->close();
    };

    update(writeFile("new.bin", 100));

    EXPECT_TRUE(tried);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fake().flash, image(100));
    // No password was asked, only the final box shown.
    ASSERT_EQ(dialogs.records().size(), 1u);
    EXPECT_EQ(dialogs.records()[0]["text"].toString(), "Прошивка считывателя успешно обновлена!");
}
