#include "service/ServicePage.h"
#include "shell/MainForm.h"
#include "support/WindowHarness.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The whole path on the virtual reader: the sample image that ships in Data/Firmaware is
// chosen on the service page and flashed.
class FlashVirtualReader : public WindowHarness {};

TEST_F(FlashVirtualReader, TheSampleImageReplacesTheFirmwareAndKeepsTheMakerMark) {
    ASSERT_TRUE(QDir().mkpath(programPath("Data/Firmaware")));
    const QString image = programPath("Data/Firmaware/sample.bin");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_SAMPLE_FIRMWARE), image));
    reader().replugPolls = 2;
    show();
    TServicePage* page = (&form->firmware().view());
    int polls = 0;
    form->firmware().Sleep = [&](int milliseconds) {
        polls += milliseconds == 200;
        QApplication::processEvents();
    };
    dialogs.addAnswer(QDir::toNativeSeparators(image));

    click("btnSelectUpdateFile");
    // Not connected: the firmware query finds no open link, so the label keeps what it had.
    EXPECT_EQ(page->lbFirmwareVersion->text(), "");
    click("btnUpdateFirmware");

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0]["text"].toString(), "Прошивка считывателя успешно обновлена!");
    EXPECT_EQ(reader().firmwareName, "Kavro-QR-VKE-1.1.0");
    EXPECT_EQ(reader().blocks[131].mid(5, 6), QByteArray("QUARN\0", 6));
    EXPECT_GT(polls, 0);
    const QString log = page->mUpdateFirmwareLog->toPlainText();
    EXPECT_TRUE(log.contains(" > Отключите считыватель\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Bootloader версия: BL-2.1.0\n"));
    EXPECT_TRUE(log.contains(" > Записано 6000 байт\n"));
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
    EXPECT_EQ(page->edUpdateFileName->text(), "");
    EXPECT_FALSE(form->Connected());

    // The flashed reader is admitted again, with its new firmware.
    dialogs.clearRecords();
    click("btnConnect");
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_TRUE(form->Connected());
    ASSERT_NE(form->QRReader(), nullptr);
    EXPECT_EQ(form->QRReader()->FFirmwareVersion, "Kavro-QR-VKE-1.1.0");
    EXPECT_EQ(form->QRReader()->FProductKey, "QUARN");
}
