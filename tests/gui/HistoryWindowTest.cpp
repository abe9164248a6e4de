// The window's operations in the history, the blocks a stopped write names in its error box, and
// a history that cannot be written.
#include "base/AppPaths.h"
#include "history/HistoryController.h"
#include "history/HistoryEntry.h"
#include "history/HistoryForm.h"
#include "history/HistoryStore.h"
#include "log/DailyLog.h"
#include "pages/PagesHarness.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

class HistoryWindow : public PagesHarness {
protected:
    std::vector<HistoryRecord> records() const {
        std::vector<HistoryRecord> listed;
        EXPECT_TRUE(HistoryStore().List({}, listed));
        return listed;
    }
    HistoryRecord last() const {
        const auto listed = records();
        return listed.empty() ? HistoryRecord() : listed.back();
    }
    void installShippedArchive() {
        QDir().mkpath(AppPaths::confDir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat"),
                                AppPaths::confDir() + "default_KavroQRE.dat"));
    }
};

// Connect, page write, load, default and flash each leave one record of the window, with what the
// reader held before and after, the file and its digest, the changes and the outcome.
TEST_F(HistoryWindow, EveryOperationLeavesItsRecord) {
    connectIn(modeDeveloper);
    HistoryRecord record = last();
    EXPECT_EQ(record.operation, "connect");
    EXPECT_EQ(record.program, "KavroQR");
    EXPECT_TRUE(record.ok);
    EXPECT_EQ(record.model, "Kavro-QR-VKE");
    EXPECT_EQ(record.firmwareAfter, "Kavro-QR-VKE-1.0.3");
    EXPECT_TRUE(record.configAfter.contains("\"Baud\":0"));

    pages().sePulseWidth->setValue(pages().sePulseWidth->value() + 3);
    click("btnWriteWiegand");
    record = last();
    EXPECT_EQ(record.operation, "write");
    EXPECT_TRUE(record.ok);
    EXPECT_EQ(record.message, "Параметры конфигурации Wiegand успешно сохранены!");
    ASSERT_EQ(record.changes.size(), 1);
    EXPECT_EQ(record.changes[0].toObject().value("name").toString(), "WiegandPulseWidth");
    EXPECT_NE(record.configBefore, record.configAfter);

    const QString file = writeFile("line.conf", R"({"Baud":3})");
    dialogs.addAnswer("yes");
    form->configFiles().LoadConfFromFile(file);
    record = last();
    EXPECT_EQ(record.operation, "load");
    EXPECT_EQ(record.fileName, QDir::toNativeSeparators(file));
    EXPECT_EQ(record.fileSha256, FileSha256(file));
    EXPECT_EQ(
        record.changes[0].toObject(),
        (QJsonObject{{"name", "Baud"}, {"old", 0}, {"new", 3}, {"oldText", "115200"}, {"newText", "19200"}}));
    EXPECT_TRUE(record.configAfter.contains("\"Baud\":3"));

    installShippedArchive();
    EXPECT_TRUE(form->configFiles().miLoadDefaultConfClick());
    record = last();
    EXPECT_EQ(record.operation, "default");
    EXPECT_EQ(record.fileName, QDir::toNativeSeparators(AppPaths::confDir() + "default_KavroQRE.dat"));
    EXPECT_TRUE(record.ok);

    const QString image = programPath("sample.bin");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_SAMPLE_FIRMWARE), image));
    form->firmware().SetUpdateFileName(image);
    form->firmware().Sleep = [](int) { QApplication::processEvents(); };
    EXPECT_TRUE(form->firmware().btnUpdateFirmwareClick());
    record = last();
    EXPECT_EQ(record.operation, "flash");
    EXPECT_EQ(record.firmwareBefore, "Kavro-QR-VKE-1.0.3");
    EXPECT_EQ(record.firmwareAfter, "Kavro-QR-VKE-1.1.0");
    EXPECT_EQ(record.fileSha256, FileSha256(image));
    EXPECT_EQ(records().size(), 5u);
}

// A load that stops at the QR block has written the device and connection blocks: the load's
// error box says which in its details, the record keeps the failure, and its configuration
// after the write is what the reader took.
TEST_F(HistoryWindow, AStoppedLoadNamesTheBlocksInItsErrorBox) {
    connectIn(modeDeveloper);
    const QString file = writeFile("line.conf", R"({"Baud":3,"WiegandFormat":34,"QRRepeatSwipeTime":4})");
    reader().applyFaults("130r=-5");
    dialogs.addAnswer("yes");
    EXPECT_FALSE(form->configFiles().LoadConfFromFile(file));

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 3u); // the question, the block's box, the load's box
    EXPECT_EQ(messages[1].value("text").toString(),
              "Запись параметров QR-кода, в процессе выполнения произошла ошибка, код: -5");
    EXPECT_EQ(messages[2].value("text").toString(), "В процессе импорта конфигурации произошла ошибка");
    EXPECT_EQ(messages[2].value("details").toString(),
              "Записаны в считыватель: параметры устройства, параметры подключения.\n"
              "Не записаны: параметры QR-кода, параметры карт.");

    const HistoryRecord record = last();
    EXPECT_EQ(record.operation, "load");
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(record.status, 5);
    EXPECT_TRUE(record.message.contains("Не записаны: параметры QR-кода, параметры карт."));
    EXPECT_TRUE(record.configAfter.contains("\"Baud\":3,\"WiegandFormat\":34"));
    EXPECT_FALSE(record.configAfter.contains("\"QRRepeatSwipeTime\":4"));
}

// A history that cannot be written is a warning box and a log line; the operation's own boxes
// follow as always.
TEST_F(HistoryWindow, AHistoryThatCannotBeWrittenIsAWarningBeforeTheOutcome) {
    QDir().mkpath(HistoryStore::DefaultPath()); // a folder where the database belongs
    connectIn(modeDeveloper);
    const QString file = writeFile("line.conf", R"({"Baud":3})");
    dialogs.addAnswer("yes");
    EXPECT_TRUE(form->configFiles().LoadConfFromFile(file));
    const std::vector<Box> shown = boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].style, 48);
    EXPECT_TRUE(shown[1].text.startsWith("Операция не записана в журнал операций: "));
    EXPECT_EQ(shown[2], (Box{"Конфигурация успешно считана и записана в считыватель!", "Информация", 64}));
    EXPECT_EQ(reader().blocks[131][11], 3);

    QFile day(AppPaths::logDir() + DailyLogFileName(QDate::currentDate()));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        DecodeLogText(day.readAll()).contains(" > [Внимание!] Операция не записана в журнал операций: "));
}

// The journal lists the newest record first; restoring the default written by mistake goes
// through the load's question with the changes and brings the earlier configuration back.
TEST_F(HistoryWindow, TheJournalRestoresTheConfigurationBeforeAMistakenDefault) {
    connectIn(modeDeveloper);
    pages().cmbBaud->setCurrentIndex(4);
    click("btnWriteConfDev");
    const QByteArray configured = reader().blocks[131];
    installShippedArchive();
    ASSERT_TRUE(form->configFiles().miLoadDefaultConfClick());
    ASSERT_NE(reader().blocks[131], configured);
    dialogs.clearRecords();

    QAction* entry = control<QMenu>("pmReadConf")->findChild<QAction*>("miHistory");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Журнал операций");
    QStringList listed;
    ModalDriver driver([&](QWidget* modal) {
        auto* journal = qobject_cast<THistoryForm*>(modal);
        ASSERT_NE(journal, nullptr);
        EXPECT_EQ(journal->windowTitle(), "Журнал операций");
        for (int row = 0; row < journal->lvRecords->rowCount(); ++row)
            listed << journal->lvRecords->item(row, 1)->text();
        EXPECT_TRUE(journal->mRecordDetails->toPlainText().contains("default_KavroQRE.dat"));
        EXPECT_TRUE(journal->btnRestore->isEnabled());
        journal->btnRestore->click();
    });
    dialogs.addAnswer("yes");
    entry->trigger();
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(listed, QStringList({"Конфигурация по умолчанию", "Запись параметров", "Подключение"}));

    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].value("text").toString(),
              "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?");
    EXPECT_TRUE(messages[0].value("details").toString().contains("115200 → 9600"))
        << messages[0].value("details").toString().toStdString();
    EXPECT_EQ(messages[1].value("text").toString(), "Конфигурация успешно считана и записана в считыватель!");
    EXPECT_EQ(reader().blocks[131], configured);
    EXPECT_EQ(last().operation, "restore");
    EXPECT_TRUE(last().ok);
}

// The simple page's write goes to three blocks: stopped at the card block, its error box says
// that the connection block took and the card and device blocks did not.
TEST_F(HistoryWindow, AStoppedSimplePageWriteNamesTheBlocks) {
    connectIn(modeSimple);
    reader().applyFaults("128w=-5");
    form->pages().btnWriteConfDev2Click(); // the button offers itself only after a change
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].value("style").toInt(), 16);
    EXPECT_EQ(
        messages[0].value("details").toString(),
        "Записаны в считыватель: параметры подключения.\nНе записаны: параметры карт, параметры устройства.");
    EXPECT_EQ(last().operation, "write");
    EXPECT_EQ(last().status, 5);
}
