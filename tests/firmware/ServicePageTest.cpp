/*
 * Checks the service page's firmware update against a fake bootloader. Each test builds a main
 * window on a link made from the fake's functions and swaps the firmware controller's Sleep for a
 * hook. The update is then driven through the page's field and button, or through the controller's
 * click handler directly. The Sleep hook is where a run is watched from inside: it records each
 * wait and a snapshot of the controls, then pumps events so the window keeps working between
 * update steps. Results are read from the fake's recorded calls, flash, device block and
 * transfers, from the scripted dialogs' records, and from the day's log file.
 */
#include "service/ServicePage.h"
#include "FakeBootloader.h"
#include "context/ReaderContext.h"
#include "firmware/FirmwareUpdate.h"
#include "log/DailyLog.h"
#include "service/FirmwareController.h"
#include "shell/MainForm.h"
#include "support/ContextProbe.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <functional>
#include <gmock/gmock.h>

// The window on a fake reader whose bootloader answers at once; the update's waits only let
// the window process its messages and note what the window allowed meanwhile.
class ServicePage : public TestEnvironment {
protected:
    // The fake is reset before the window is built, so the link starts from a clean fake; show and
    // processEvents let the window finish its first layout before a test touches the page.
    void SetUp() override {
        TestEnvironment::SetUp();
        resetFakeBootloader();
        form = std::make_unique<TMainForm>(std::make_unique<ReaderLink>(fakeBootloaderFunctions()));
        form->show();
        QApplication::processEvents();
        page = (&form->firmware().view());
        // Each wait pushes its milliseconds and a six-flag snapshot in a fixed order: connect,
        // close, update, select file, tab bar, log in front. The successful-update test's
        // ElementsAre check depends on this order.
        form->firmware().Sleep = [this](int milliseconds) {
            sleeps.push_back(milliseconds);
            duringRun.push_back({form->btnConnect->isEnabled(), form->btnClose->isEnabled(),
                                 page->btnUpdateFirmware->isEnabled(), page->btnSelectUpdateFile->isEnabled(),
                                 form->PagerMain->tabBar()->isEnabled(), logInFront()});
            // Pumping events here lets the window repaint and handle queued input between update
            // steps, the way the replaced wait would have let it.
            QApplication::processEvents();
        };
    }

    // The form is destroyed before the environment's teardown, so the window and its link go away
    // while the fake and the dialog hooks they use still exist.
    void TearDown() override {
        form.reset();
        TestEnvironment::TearDown();
    }

    // The returned path uses native separators, the form the page shows and the tests compare
    // against. A failed open records a test failure, but the path is still returned.
    QString writeFile(const QString& name, qint64 size) {
        const QString path = programPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image(size));
        return QDir::toNativeSeparators(path);
    }
    // Bytes cycle through 0..252, so byte 255 holds 2. A flash that is shifted or cut short
    // therefore differs from the expected bytes.
    static QByteArray image(qint64 size) {
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i % 253);
        return bytes;
    }

    // The log is in front when the update panel's stacked widget shows its log page.
    bool logInFront() const {
        return page->pnlUpdateFirmware->currentWidget() == page->pnlUpdateFirmwareShowLog;
    }
    // The update button is included, so this is false whenever the field holds a refused name.
    bool buttonsEnabled() const {
        return form->btnConnect->isEnabled() && form->btnClose->isEnabled() &&
               page->btnUpdateFirmware->isEnabled() && page->btnSelectUpdateFile->isEnabled();
    }
    // The reader drawn in the page's left panel; exactly one picture shows.
    QString shownPicture() const {
        // names.at throws for a variant not listed, which would end the test with an error rather
        // than a mismatch.
        static const std::map<ReaderPicture::Variant, QString> names{{ReaderPicture::Variant::Blank, "blank"},
                                                                     {ReaderPicture::Variant::V, "V"},
                                                                     {ReaderPicture::Variant::H, "H"},
                                                                     {ReaderPicture::Variant::VK, "VK"},
                                                                     {ReaderPicture::Variant::HK, "HK"}};
        QStringList shown;
        // isHidden reads the widget's own hidden flag, so a picture counts even while its tab is
        // not on screen.
        for (auto* picture : form->tsService->findChildren<ReaderPicture*>())
            if (!picture->isHidden())
                shown << names.at(picture->variant());
        // If two pictures showed, both names would be joined here, and the equality checks, which
        // expect one name, would fail.
        return shown.join(",");
    }

    // The update action as the button and the unattended run trigger it.
    void update(const QString& fileName) {
        // The text is set first, so the field's own checks run. The handler is then called
        // directly, ignoring whether the button is enabled; this is how refused names reach the
        // action itself.
        page->edUpdateFileName->setText(fileName);
        form->firmware().btnUpdateFirmwareClick();
    }

    FakeBootloader& fake() { return fakeBootloader(); }
    // The path is built on each call from today's date.
    static QString dailyLogPath() { return AppPaths::logDir() + DailyLogFileName(QDate::currentDate()); }

    std::unique_ptr<TMainForm> form;
    TServicePage* page = nullptr;
    // Both vectors gain one entry per Sleep call and are kept for the whole test, across loop
    // cases.
    std::vector<int> sleeps;
    std::vector<std::vector<bool>> duringRun;
};

// In each case the fake and the dialog records are reset, so flash, touched and messages reflect
// that case alone.
TEST_F(ServicePage, FlashesOnlyBinFilesOfAcceptedSize) {
    struct FileCase {
        QString name;
        qint64 size; // -1: no such file
        bool flashed;
    };
    // Accepted names end in .bin in any letter case. Sizes from 1 up to MaxImageSize inclusive
    // pass; 0 and MaxImageSize + 1 are refused.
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
        // For the missing case the path is used as programPath gives it, without the
        // native-separator conversion writeFile applies.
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
        // The update button is left out: its state follows whatever name the field still holds.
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
    // With the current folder set to the program folder, the bare name "relative.bin" resolves to
    // the file written just above, so it is accepted.
    QDir::setCurrent(programDir.path());
    const QString empty = writeFile("empty.bin", 0);
    const QString large = writeFile("large.bin", FirmwareUpdate::MaxImageSize + 1);
    // A file that cannot be flashed keeps the button off, and its tooltip says why.
    struct NameCase {
        QString typed;
        QString refusal; // empty: the button is enabled
    };
    // Refusals quote the file with double quotes around its native-separator path; this builds the
    // same text.
    const auto quoted = [](const QString& path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; };
    const QString missing = programPath("missing.bin");
    // One refusal per cause: wrong extension, missing file, folder, empty file, over-size file,
    // and an empty field that asks for a file.
    const std::vector<NameCase> cases{
        {text, "Файл " + quoted(text) + " не является файлом прошивки (*.bin)!"},
        {"relative.bin", ""},
        {missing, "Файл " + quoted(missing) + " отсутствует!"},
        {folder, quoted(folder) + " является папкой, а не файлом!"},
        {empty, "Файл прошивки " + quoted(empty) + " пуст!"},
        {large, "Файл прошивки " + quoted(large) + " больше 2080768 байт!"},
        {"", "Выберите файл прошивки"}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        page->edUpdateFileName->setText(c.typed);
        EXPECT_EQ(page->btnUpdateFirmware->isEnabled(), c.refusal.isEmpty());
        EXPECT_EQ(page->btnUpdateFirmware->toolTip(), c.refusal);
    }
    // The action refuses such a file all the same.
    update(text);
    EXPECT_FALSE(fake().touched());
    // Every check above is an EXPECT, so execution always reaches this restore of the previous
    // current folder.
    QDir::setCurrent(previous);
}

TEST_F(ServicePage, ASuccessfulUpdateKeepsTheWindowLockedThenReturnsToTheDisconnectedState) {
    fake().applicationPolls = 2;
    // Set before the run so the check below shows the disconnected state clearing it.
    page->lbFirmwareVersion->setText("Kavro-QR-OLD");

    update(writeFile("new.bin", 130));

    ASSERT_FALSE(duringRun.empty());
    // Every snapshot taken in a wait must show all five controls disabled and the log in front. No
    // wait of the run may let the user connect, close, restart, pick another file or switch tabs.
    for (const auto& state : duringRun)
        EXPECT_THAT(state, ::testing::ElementsAre(false, false, false, false, false, true));
    // At least one wait of the run asks for 1000 ms.
    EXPECT_THAT(sleeps, ::testing::Contains(1000));
    EXPECT_EQ(fake().flash, image(130));
    // After the flash the maker mark goes into the product key; the other bytes stay.
    EXPECT_EQ(fake().deviceBlock,
              QByteArray::fromHex("0105000300") + "QUARN" + QByteArray::fromHex("000001"));
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    // Style and title are fixed values; the failure tests expect other values, so the two outcomes
    // are told apart by them.
    EXPECT_EQ(messages[0]["style"].toInt(), 64);
    EXPECT_EQ(messages[0]["title"].toString(), "Информация");
    // The disconnected state: the page starts afresh.
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
    EXPECT_FALSE(logInFront());
    EXPECT_EQ(page->edUpdateFileName->text(), "");
    EXPECT_EQ(page->lbFirmwareVersion->text(), "");
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
    // The field is empty now: the update button waits for a file.
    EXPECT_TRUE(form->btnConnect->isEnabled() && form->btnClose->isEnabled() &&
                page->btnSelectUpdateFile->isEnabled());
    EXPECT_FALSE(page->btnUpdateFirmware->isEnabled());
    EXPECT_TRUE(form->PagerMain->tabBar()->isEnabled());
    // The context no longer reports a running operation, so later actions on the window are not
    // blocked.
    EXPECT_FALSE(form->context().OperationRunning());
    // The log went into the day's file as plain lines.
    QFile dailyLog(dailyLogPath());
    ASSERT_TRUE(dailyLog.open(QIODevice::ReadOnly));
    // The day's file ends lines with CRLF, while the page's log uses LF, as the virtual-reader
    // test's checks show.
    const QString logged = DecodeLogText(dailyLog.readAll());
    EXPECT_TRUE(logged.contains(" > Отключите считыватель\r\n"));
    EXPECT_TRUE(logged.contains(" > Записано 130 байт\r\n"));
}

// The log's last lines stand in the document when a box appears over it, even those written
// within the last drawing interval: the technician reads the box against the whole log.
TEST_F(ServicePage, EveryBoxOfAnUpdateAppearsOverTheWholeLog) {
    // Records the log's last block at the moment each box is requested, then hands over to the
    // scripted base so its queued answers still apply.
    class LogSeenByTheBoxes : public ScriptedDialogs {
    public:
        explicit LogSeenByTheBoxes(const QPlainTextEdit& log) : log_(log) {}
        int showMessage(const QString& text, const QString& title, int style,
                        const QString& details) override {
            lastLines << log_.document()->lastBlock().text();
            return ScriptedDialogs::showMessage(text, title, style, details);
        }
        QStringList lastLines;

    private:
        const QPlainTextEdit& log_;
    };
    // Two runs: a clean flash whose log ends with a timing line, and a run where EarseFlashApp
    // returns -13 and the log ends with the reconnect instruction.
    const struct {
        const char* name;
        int eraseResult;
        const char* lastLine;
    } cases[] = {
        {"flashed", 0, " ms"},
        {"failed", -13, " > Подключите USB кабель и снова нажмите \"Обновить прошивку\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakeBootloader();
        // results, keyed by the fake's call name, sets the value that call returns.
        fake().results["EarseFlashApp"] = c.eraseResult;
        LogSeenByTheBoxes boxes(*page->mUpdateFirmwareLog);
        // The recording dialogs are installed only around the update, and the fixture's dialogs
        // are put back afterwards, so later checks and cases see the usual records.
        Dialogs::install(&boxes);
        update(writeFile("new.bin", 130));
        Dialogs::install(&dialogs);
        // An empty list would mean the run showed no box at all.
        ASSERT_FALSE(boxes.lastLines.isEmpty());
        for (const QString& line : boxes.lastLines)
            EXPECT_TRUE(line.endsWith(QString::fromUtf8(c.lastLine))) << line.toStdString();
    }
}

TEST_F(ServicePage, AFailedUpdateShowsItsErrorAndKeepsTheLogInFront) {
    // With the erase call returning -13, the log reports the erase timeout and the run ends in the
    // failure path.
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
    // The failure in red, then what to do next: the reader waits in its bootloader.
    const QTextBlock last = page->mUpdateFirmwareLog->document()->lastBlock();
    // The last three blocks read: the failure, the note that the reader stayed in update mode,
    // then the instruction.
    const QTextBlock failure = last.previous().previous();
    EXPECT_TRUE(last.previous().text().endsWith(" > Считыватель остался в режиме обновления."));
    EXPECT_TRUE(failure.text().endsWith(" > Превышено время ожидания удаления старой прошивки"));
    // Only the first fragment of the failure block is checked; its foreground must be pure red.
    EXPECT_EQ(failure.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(last.text().endsWith(" > Подключите USB кабель и снова нажмите \"Обновить прошивку\""))
        << last.text().toStdString();
    // The support engineer finds the box in the day's log.
    QFile dailyLog(dailyLogPath());
    ASSERT_TRUE(dailyLog.open(QIODevice::ReadOnly));
    // In the day's file the box is logged as its title in brackets followed by its text. The
    // text's \r becomes a space, joining "ошибка!" and "Проверьте" on one line.
    EXPECT_TRUE(DecodeLogText(dailyLog.readAll())
                    .contains(" > [Ошибка!] В процессе обновления прошивки считывателя произошла ошибка! "
                              "Проверьте подключение и повторите попытку.\r\n"));
    // Unlike a success, the chosen file stays in the field and the buttons are enabled, so the
    // user can retry at once.
    EXPECT_EQ(page->edUpdateFileName->text(), file);
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_FALSE(form->context().OperationRunning());
    // No SwitchApp call and no transfer: after a failed erase the reader stays in its bootloader
    // and no maker mark is written.
    EXPECT_TRUE(std::find(fake().calls.begin(), fake().calls.end(), "SwitchApp") == fake().calls.end());
    EXPECT_TRUE(fake().transfers.empty()) << "no maker mark after a failure";
}

// A folder at the log file's path makes opening the log fail; that error's text follows the colon
// in the box.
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
    // No chunks were sent: the error stops the run before any image data reaches the fake.
    EXPECT_TRUE(fake().chunks.empty());
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(page->pbmUpdateFirmware->value(), 0);
}

// Each case resets the chosen file and the fake, so the field starts empty and only that case's
// firmware name answers.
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
        // addAnswer queues the path the next open-file dialog returns.
        dialogs.addAnswer(image);

        page->btnSelectUpdateFile->click();

        ASSERT_EQ(dialogs.records().size(), 1u);
        const auto request = dialogs.records()[0];
        EXPECT_EQ(request["kind"].toString(), "open-file");
        EXPECT_EQ(request["filter"].toString(), "Файлы обновления прошивки|*.bin");
        // No firmware folder: the program's folder.
        EXPECT_EQ(request["folder"].toString(), QDir::toNativeSeparators(programDir.path() + "/"));
        EXPECT_EQ(page->edUpdateFileName->text(), image);
        EXPECT_TRUE(page->btnUpdateFirmware->isEnabled());
        EXPECT_EQ(page->lbFirmwareVersion->text(), firmwareName);
        EXPECT_EQ(shownPicture(), picture);
        // A choice made while disconnected leads to exactly one transfer to the fake, whose first
        // element must be 18.
        ASSERT_EQ(fake().transfers.size(), 1u);
        EXPECT_EQ(fake().transfers[0].first, 18);
    }
}

// The Data/Firmaware folder exists in this test, so every dialog opens there, unlike the previous
// test.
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
        // Each case starts disconnected; the connected case opens the reader link through
        // ContextProbe before the choice.
        form->SetDisconnectedState();
        resetFakeBootloader();
        dialogs.clearRecords();
        // A status of -5 makes the reader not answer: the chosen file is kept, but nothing is read
        // from the reader.
        fake().transferStatus = c.transferStatus;
        if (c.connected) {
            fake().applicationPolls = 1;
            ContextProbe::session(form->context()).OpenReaderLink();
        }
        page->lbFirmwareVersion->setText("as activated");
        // In the cancelled case the answer is "<cancel>" rather than a path, and the field stays
        // empty.
        dialogs.addAnswer(c.answer);

        page->btnSelectUpdateFile->click();

        EXPECT_EQ(dialogs.records().at(0)["folder"].toString(),
                  QDir::toNativeSeparators(programDir.path() + "/Data/Firmaware/"));
        EXPECT_EQ(page->edUpdateFileName->text(), c.fileName);
        // In every case here the label keeps its earlier text and the picture stays blank; the
        // previous test shows a choice made while disconnected, with the reader answering,
        // updating them.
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
    // The service tab is made visible before switching to it.
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);

    // Switching to the tab activates the page, which reads the connected reader's firmware name
    // and picks its picture.
    form->PagerMain->setCurrentWidget(form->tsService);

    EXPECT_EQ(page->lbFirmwareVersion->text(), "Kavro-QR-HKM-2.0");
    EXPECT_EQ(shownPicture(), "HK");
    // The field is empty here, so the update button stays off even while connected.
    EXPECT_FALSE(page->btnUpdateFirmware->isEnabled());

    // After disconnecting with an acceptable file typed in, activating the page clears the label
    // and picture and enables the button.
    form->SetDisconnectedState();
    page->edUpdateFileName->setText(writeFile("any.bin", 5));
    form->PagerMain->setCurrentWidget(form->tsService);

    EXPECT_EQ(page->lbFirmwareVersion->text(), "");
    EXPECT_EQ(shownPicture(), "blank");
    EXPECT_TRUE(page->btnUpdateFirmware->isEnabled());
}

TEST_F(ServicePage, TheWindowCanNeitherBeClosedNorSwitchedDuringAnUpdate) {
    bool tried = false;
    // The hook acts on the first wait only: it sends Ctrl+Shift+Insert and Ctrl+Shift+F to the
    // log, then asks the window to close. The run must ignore all three.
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

// The wait for the reader shows the time it may still last and can be called off, with its
// button or with Escape wherever the focus is: nothing is erased, the window says so and unlocks.
TEST_F(ServicePage, TheWaitForTheReaderCanBeCalledOff) {
    // The same run is cancelled once through the button and once by Escape sent to the log.
    const std::pair<const char*, std::function<void()>> cancels[] = {
        {"button", [this] { page->btnCancelWait->click(); }},
        {"Escape",
         [this] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(page->mUpdateFirmwareLog, &escape);
         }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        resetFakeBootloader();
        dialogs.clearRecords();
        fake().applicationPolls = -1; // the reader is never unplugged
        QStringList shownDuringWait;
        // The bar's format text is recorded at each wait, and the wait is cancelled at the third
        // one while the cancel button shows. The size check of 3 below means no wait followed the
        // cancel.
        form->firmware().Sleep = [&](int) {
            shownDuringWait << page->pbmUpdateFirmware->format();
            if (!page->btnCancelWait->isHidden() && shownDuringWait.size() == 3)
                cancel();
        };

        update(writeFile("new.bin", 130));

        ASSERT_EQ(shownDuringWait.size(), 3);
        // The first wait shows ten minutes left.
        EXPECT_EQ(shownDuringWait[0], "Ожидание считывателя: осталось 10:00");
        EXPECT_TRUE(fake().calls.empty()) << "nothing was erased";
        const auto messages = dialogs.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0]["style"].toInt(), 64);
        EXPECT_EQ(messages[0]["text"].toString(),
                  "Обновление прошивки отменено, прошивка считывателя не изменялась.");
        EXPECT_TRUE(page->mUpdateFirmwareLog->document()->lastBlock().text().endsWith(
            " > Ожидание отменено, прошивка считывателя не изменялась"));
        EXPECT_TRUE(page->btnCancelWait->isHidden());
        // "%p%" is QProgressBar's default format, put back once the wait ends.
        EXPECT_EQ(page->pbmUpdateFirmware->format(), "%p%");
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_FALSE(form->context().OperationRunning());
    }
    // Without a wait, Escape is left to the control that has the focus.
    EXPECT_FALSE(form->firmware().CancelWaitOnEscape(Qt::Key_Escape));
}

// The file name field takes the page's width: a usual path shows whole at the window's first
// size, and the tooltip always holds the whole path.
TEST_F(ServicePage, TheFileNameFieldShowsTheWholePath) {
    form->resize(920, 600); // the first size on a screen with room for it
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
    form->PagerMain->setCurrentWidget(form->tsService);
    QApplication::processEvents();
    const QString path = writeFile("KavroQR-VKE-1.0.4-release.bin", 130);
    page->edUpdateFileName->setText(path);
    EXPECT_EQ(page->edUpdateFileName->toolTip(), path);
    // Eight pixels are taken off the contents width before the text width is compared.
    const int shown = page->edUpdateFileName->contentsRect().width() - 8;
    // A fixed sample path is measured here, not the file just written; it stands for a usual
    // install path.
    EXPECT_GE(shown, page->edUpdateFileName->fontMetrics().horizontalAdvance(
                         "/opt/KavroQR/Data/Firmaware/KavroQR-VKE-sample.bin"));
    // The field must be at least half as wide as its group box.
    EXPECT_GE(page->edUpdateFileName->width(),
              form->tsService->findChild<QWidget*>("gbFirmwareInfo")->width() / 2);
    page->edUpdateFileName->clear();
    // The tooltip follows the text, so clearing the field clears it too.
    EXPECT_EQ(page->edUpdateFileName->toolTip(), "");
}

// Once the reader is back in its bootloader there is nothing to call off.
TEST_F(ServicePage, NoCancelOnceTheReaderIsInItsBootloader) {
    bool offeredAfterTheWait = false;
    form->firmware().Sleep = [&](int) {
        // The flag is set if the cancel button still shows once the fake has received any call.
        if (!fake().calls.empty() && !page->btnCancelWait->isHidden())
            offeredAfterTheWait = true;
        // The button is clicked on every wait, yet the run still flashes, so none of these clicks
        // called the update off.
        page->btnCancelWait->click(); // too late: the update goes on
    };
    update(writeFile("new.bin", 130));
    EXPECT_FALSE(offeredAfterTheWait);
    EXPECT_EQ(fake().flash, image(130));
    EXPECT_EQ(dialogs.messages().at(0)["text"].toString(), "Прошивка считывателя успешно обновлена!");
}

// The cancel has a place of its own beside the bar: showing and hiding it during the wait moves
// neither the bar nor the log.
TEST_F(ServicePage, TheWaitsCancelMovesNothing) {
    form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
    form->PagerMain->setCurrentWidget(form->tsService);
    page->pnlUpdateFirmware->setCurrentWidget(page->pnlUpdateFirmwareShowLog);
    QApplication::processEvents();
    // Positions are taken with the log page in front, after events are processed, so layout has
    // settled.
    const QRect bar = page->pbmUpdateFirmware->geometry();
    const QRect log = page->mUpdateFirmwareLog->geometry();

    // Showing the wait must reveal the cancel button without moving the bar or the log.
    page->showWait(600);
    QApplication::processEvents();
    EXPECT_TRUE(page->btnCancelWait->isVisible());
    EXPECT_EQ(page->pbmUpdateFirmware->geometry(), bar);
    EXPECT_EQ(page->mUpdateFirmwareLog->geometry(), log);
    // The button and the bar are mapped into page coordinates, because their geometry is relative
    // to possibly different parents.
    const QRect cancel(page->btnCancelWait->mapTo(page, QPoint(0, 0)), page->btnCancelWait->size());
    const QRect barOnPage(page->pbmUpdateFirmware->mapTo(page, QPoint(0, 0)), bar.size());
    EXPECT_FALSE(cancel.intersects(barOnPage));
    // A visible region equal to the whole rect means no sibling or parent clips the button.
    EXPECT_EQ(page->btnCancelWait->visibleRegion(), QRegion(page->btnCancelWait->rect())) << "shown whole";

    // Ending the wait hides the button, and the bar and log keep their places.
    page->endWait();
    QApplication::processEvents();
    EXPECT_FALSE(page->btnCancelWait->isVisible());
    EXPECT_EQ(page->pbmUpdateFirmware->geometry(), bar);
    EXPECT_EQ(page->mUpdateFirmwareLog->geometry(), log);
}
