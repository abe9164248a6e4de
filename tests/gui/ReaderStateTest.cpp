// The window over the reader's state: the main record after writes, hidden pages, one operation
// at a time while an update runs, and what a failed update leaves.
#include "about/AboutForm.h"
#include "config/ConfigurationText.h"
#include "pages/PagesHarness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>

namespace {
void pressOn(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}
} // namespace

class ReaderState : public PagesHarness {
protected:
    // Writes the RS485 address through the device page and forgets the boxes.
    void writeRSAddress(const QString& address) {
        pages().edtRSAddress->setText(address);
        click("btnWriteConfDev");
        ASSERT_EQ(boxes().size(), 1u);
        ASSERT_EQ(boxes()[0].style, 64);
        dialogs.clearRecords();
    }
    // The service page unlocked and in front, with the sample image named.
    void openServicePageWith(const QString& image) {
        form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
        form->PagerMain->setCurrentWidget(form->tsService);
        form->firmware().SetUpdateFileName(image);
    }
    QString sampleImage() {
        const QString path = programPath("sample.bin");
        EXPECT_TRUE(QFile::copy(QStringLiteral(KAVROQR_SAMPLE_FIRMWARE), path));
        return QDir::toNativeSeparators(path);
    }
};

// Saving after a page write stores what the reader holds, not what the connect read.
TEST_F(ReaderState, ASavedFileHoldsWhatAPageWriteSent) {
    connectIn(modeDeveloper);
    pages().cmbBaud->setCurrentIndex(3);
    click("btnWriteConfDev");
    dialogs.clearRecords();

    const QString file = programPath("after-write.conf");
    dialogs.addAnswer(file);
    click("bntSaveConfIntoFile");

    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    TQRReader read;
    ASSERT_TRUE(read.ImportConfiguration(ConfigurationTextFromBytes(saved.readAll())));
    EXPECT_EQ(read.FBaud, 3);
}

// A load compares with the reader as it is now and writes back nothing the file does not carry.
TEST_F(ReaderState, ALoadAfterAPageWriteKeepsWhatTheFileDoesNotCarry) {
    connectIn(modeDeveloper);
    writeRSAddress("42");
    ASSERT_EQ(quint8(reader().blocks[131][0]), 42);

    // The file the reader would export now, with one other value: only that value changes.
    QString text;
    ASSERT_TRUE(form->QRReader()->ExportConfiguration(text));
    TQRReader fromFile;
    ASSERT_TRUE(fromFile.ImportConfiguration(text));
    fromFile.FWiegandFormat = 34;
    ASSERT_TRUE(fromFile.ExportConfiguration(text));
    const QString file =
        QDir::toNativeSeparators(writeFile("wiegand34.conf", ConfigurationTextToBytes(text)));
    const QByteArray deviceBefore = reader().blocks[131];

    dialogs.addAnswer("yes");
    form->configFiles().LoadConfFromFile(file);

    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, "Конфигурация успешно считана и записана в считыватель!");
    EXPECT_EQ(reader().blocks[131], deviceBefore) << "the RS485 address and the rest of the device block";
    EXPECT_EQ(quint8(reader().blocks[129][0]), 34);
    EXPECT_EQ(form->QRReader()->FRSAddress, 42);

    // Loaded again, the same file now equals the reader.
    dialogs.clearRecords();
    dialogs.addAnswer("no");
    form->configFiles().LoadConfFromFile(file);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0].text,
              "Конфигурация в файле и в считываетеле идентичны! Перезаписать конфигурацию в считывателе?");
}

TEST_F(ReaderState, AFailedWriteLeavesTheMainRecordAsItWas) {
    // The write refused, or stopped at its preliminary read.
    for (const std::uint8_t direction : {1, 0}) {
        SCOPED_TRACE(direction == 1 ? "write refused" : "preliminary read failed");
        connectIn(modeDeveloper);
        const TQRReader before = *form->QRReader();
        // Every value of the device page differs from the reader's.
        pages().edtRSAddress->setText(QString::number((before.FRSAddress + 1) % 256));
        for (QComboBox* list : {pages().cmbBaud, pages().cmbHIDKeyboard, pages().cmbRSFuncSwitch,
                                pages().cmbRSAutoUpload, pages().cmbKeyLght})
            list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
        reader().faults[{131, direction}].status = -6;
        click("btnWriteConfDev");
        reader().faults.clear();

        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].style, 16);
        const TQRReader& main = *form->QRReader();
        EXPECT_TRUE(main.Compare(&before));
        EXPECT_EQ(main.FRSAddress, before.FRSAddress);
        EXPECT_EQ(main.FBaud, before.FBaud);
        EXPECT_EQ(main.FKeyboardDataChannel, before.FKeyboardDataChannel);
        EXPECT_EQ(main.FRSDataChannel, before.FRSDataChannel);
        EXPECT_EQ(main.FRSActiveUpload, before.FRSActiveUpload);
        EXPECT_EQ(main.FKeyLight, before.FKeyLight);
        EXPECT_EQ(main.FProductKey, before.FProductKey);
        // The page keeps what was typed, still offered for writing.
        EXPECT_TRUE(pages().btnWriteConfDev->isEnabled());
        form->SetDisconnectedState();
        dialogs.clearRecords();
    }
}

// Ctrl+Tab and its kin never open a page whose tab is hidden, the locked service page above all.
TEST_F(ReaderState, KeysNeverMakeAHiddenPageCurrent) {
    connectIn(modeDeveloper);
    ASSERT_FALSE(form->PagerMain->isTabVisible(form->PagerMain->indexOf(form->tsService)));
    std::vector<QWidget*> visited;
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, Qt::ControlModifier}, std::pair{Qt::Key_Backtab, Qt::ControlModifier},
          std::pair{Qt::Key_PageDown, Qt::ControlModifier}, std::pair{Qt::Key_PageUp, Qt::ControlModifier}}) {
        for (int i = 0; i < 8; ++i) {
            pressOn(pages().edtRSAddress, key, modifiers);
            visited.push_back(form->PagerMain->currentWidget());
        }
    }
    for (QWidget* page : visited) {
        EXPECT_NE(page, form->tsService);
        EXPECT_NE(page, form->tsConfig);
        EXPECT_NE(page, form->tsStart);
    }
    // The developer pages are reached.
    EXPECT_NE(std::find(visited.begin(), visited.end(), form->tsReadCardSetting), visited.end());
}

// While an update runs nothing else reaches the reader and no modal window opens: not a second
// update, not a page's read button, not the about window, not another page.
TEST_F(ReaderState, AnUpdateCanBeNeitherReenteredNorBypassed) {
    connectIn(modeDeveloper);
    form->about().CreateAboutWindow();
    reader().replugPolls = 2;
    openServicePageWith(sampleImage());
    TServicePage& page = form->firmware().view();
    bool tried = false;
    std::size_t framesBefore = 0;
    std::size_t framesAfter = 0;
    form->firmware().Sleep = [&](int) {
        QApplication::processEvents();
        if (tried)
            return;
        tried = true;
        framesBefore = reader().frames.size();
        page.edUpdateFileName->setText(page.edUpdateFileName->text() + " ");
        page.edUpdateFileName->setText(page.edUpdateFileName->text().trimmed());
        EXPECT_FALSE(page.btnUpdateFirmware->isEnabled());
        form->firmware().btnUpdateFirmwareClick();
        pressOn(page.mUpdateFirmwareLog, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(form->PagerMain->currentWidget(), form->tsService);
        pressOn(page.mUpdateFirmwareLog, Qt::Key_F1, Qt::NoModifier);
        EXPECT_FALSE(form->about().window().isVisible());
        pages().btnReadConfDev->click();
        form->pages().btnWriteWiegandClick();
        form->connection().btnConnectClick();
        framesAfter = reader().frames.size();
        EXPECT_TRUE(form->context().OperationRunning());
    };

    ASSERT_TRUE(form->firmware().btnUpdateFirmwareClick());

    EXPECT_TRUE(tried);
    EXPECT_EQ(framesAfter, framesBefore) << "nothing was sent by the clicks during the update";
    EXPECT_EQ(reader().firmwareName, "Kavro-QR-VKE-1.1.0");
    // Only the final box: no refusal, no second update's boxes.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Прошивка считывателя успешно обновлена!");
    EXPECT_FALSE(form->context().OperationRunning());
}

// A failed update on a connected reader: the window no longer looks connected, but the log of
// the attempt and the file name stay, so it can be read and retried.
TEST_F(ReaderState, AFailedUpdateEndsDisconnectedKeepingTheLogAndTheFile) {
    connectIn(modeDeveloper);
    reader().replugPolls = 1;
    const QString image = sampleImage();
    openServicePageWith(image);
    TServicePage& page = form->firmware().view();
    ASSERT_FALSE(page.lbFirmwareVersion->text().isEmpty());
    form->firmware().Sleep = [](int) { QApplication::processEvents(); };
    ASSERT_TRUE(reader().applyFaults(QStringLiteral("erase=-13")));

    EXPECT_FALSE(form->firmware().btnUpdateFirmwareClick());

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].style, 16);
    EXPECT_FALSE(form->Connected());
    EXPECT_EQ(form->QRReader(), nullptr);
    EXPECT_EQ(form->btnConnect->text(), "Подключиться");
    EXPECT_TRUE(page.lbFirmwareVersion->text().isEmpty());
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsService);
    EXPECT_EQ(page.pnlUpdateFirmware->currentWidget(), page.pnlUpdateFirmwareShowLog);
    EXPECT_FALSE(page.mUpdateFirmwareLog->toPlainText().isEmpty());
    EXPECT_EQ(page.edUpdateFileName->text(), image);
    EXPECT_TRUE(page.btnUpdateFirmware->isEnabled());
    for (QWidget* tab : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting})
        EXPECT_FALSE(tabEnabled(tab));
}
