/*
 * Drives the main window through WindowHarness to check its shell. The tests cover the caption,
 * the page in front, tab order and visibility by mode, the window size, how disconnecting and
 * closing treat the reader link, and the general error box raised by a guarded handler. Tests use
 * the harness's form, a scripted dialogs object with queued answers and records, and reader(),
 * whose linkOpen flag they set and read directly. Most tests call show() first and press buttons
 * by name through click().
 */
#include "seams/Guarded.h"
#include "support/WindowHarness.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

// An empty subclass, so these tests run under their own name with WindowHarness's set-up.
class MainWindowShell : public WindowHarness {};

TEST_F(MainWindowShell, ShowsDisconnectedStateWithCaption) {
    show();
    EXPECT_EQ(form->windowTitle(),
              "Утилита настройки считывателей Kavro-QR - версия " + TMainForm::ProgramFileVersion());
    // While disconnected, the start page is in front. The simple configuration tab is shown but
    // disabled, and the developer and service tabs are hidden.
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
    EXPECT_TRUE(tabVisible(form->tsConfig));
    EXPECT_FALSE(tabEnabled(form->tsConfig));
    EXPECT_FALSE(tabVisible(form->tsDeviceMain));
    EXPECT_FALSE(tabVisible(form->tsService));
    EXPECT_EQ(form->btnConnect->text(), "Подключиться");
    EXPECT_TRUE(
        form->lbProgramLine->text().startsWith("Утилита настройки бесконтактных считывателей «Kavro-QR-VE»"));
    // The default configuration folder is Data/Conf/ under the program folder, with a trailing
    // slash.
    EXPECT_EQ(form->DefConfDir(), AppPaths::programDir() + "Data/Conf/");
    // The designed size where the screen has room for it (the sizes on smaller screens are the
    // window layout test's).
    const QSize room = form->screen()->availableGeometry().size() - QSize(0, 32);
    const QSize size = form->frameGeometry().size();
    EXPECT_GE(size.width(), std::min(900, room.width()));
    EXPECT_GE(size.height(), std::min(585, room.height()));
}

TEST_F(MainWindowShell, PagesStandInOrderWithTheirCaptions) {
    const QList<QPair<QWidget*, QString>> expected = {{form->tsConfig, "Конфигурация"},
                                                      {form->tsDeviceMain, "Конфигурация"},
                                                      {form->tsWiegandAndQR, "Настройка Wiegand и QR"},
                                                      {form->tsReadCardSetting, "Настройка карт"},
                                                      {form->tsService, "Обслуживание"},
                                                      {form->tsStart, ""}};
    // Six pages at fixed indexes, with the start page last and no caption. The two configuration
    // pages share one caption, and the mode decides which of them is visible.
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form->PagerMain->widget(i), expected[i].first) << i;
        EXPECT_EQ(form->PagerMain->tabText(i), expected[i].second) << i;
    }
}

TEST_F(MainWindowShell, DeveloperModeShowsTheThreeDeveloperTabs) {
    // The mode is set before show(), so the window first appears with the developer tabs.
    form->context().SetDeveloperMode(modeDeveloper);
    show();
    EXPECT_FALSE(tabVisible(form->tsConfig));
    for (QWidget* page : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting}) {
        EXPECT_TRUE(tabVisible(page));
        EXPECT_FALSE(tabEnabled(page));
    }
}

TEST_F(MainWindowShell, DisconnectingClosesOnlyAnOpenLink) {
    show();
    // A link the window never opened is not closed by it.
    reader().linkOpen = true;
    form->SetDisconnectedState();
    EXPECT_TRUE(reader().linkOpen);

    reader().linkOpen = false;
    // After a connect through the button, disconnecting closes the link and drops the reader
    // object.
    click("btnConnect");
    ASSERT_TRUE(form->Connected());
    ASSERT_NE(form->QRReader(), nullptr);
    form->SetDisconnectedState();
    EXPECT_FALSE(reader().linkOpen);
    EXPECT_FALSE(form->Connected());
    EXPECT_EQ(form->QRReader(), nullptr);
}

TEST_F(MainWindowShell, ClosingWhileConnectedAsksAndNoKeepsEverything) {
    show();
    click("btnConnect");
    // The records from connecting are cleared, so only the closing question is counted.
    dialogs.clearRecords();
    dialogs.addAnswer("no");
    form->close();
    // The "no" answer keeps the window open and the connection and reader object unchanged.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Connected());
    EXPECT_NE(form->QRReader(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QJsonObject box = dialogs.messages()[0];
    EXPECT_EQ(box.value("text").toString(), "Завершить работу программы?");
    EXPECT_EQ(box.value("title").toString(), "Утилита настройки");
    EXPECT_EQ(box.value("style").toInt(), 36);

    dialogs.addAnswer("yes");
    // The "yes" answer closes the window but leaves the link open.
    form->close();
    EXPECT_FALSE(form->isVisible());
    // Closing does not close the link itself.
    EXPECT_TRUE(reader().linkOpen);
}

TEST_F(MainWindowShell, ClosingWhileDisconnectedAsksNothing) {
    show();
    form->close();
    EXPECT_FALSE(form->isVisible());
    // While disconnected, closing shows no dialog of any kind.
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(MainWindowShell, UnexpectedErrorInAHandlerShowsTheGeneralBoxWithItsWholeText) {
    // Besides a plain message, the texts hold an embedded NUL and a lone low surrogate. Both must
    // come through to the box unchanged.
    const QString texts[] = {
        "Диск недоступен",
        QString("'") + QChar(u'\0') + "1' не является шестнадцатеричным числом",
        QString("'") + QChar(char16_t(0xDC00)) + "' не является шестнадцатеричным числом",
    };
    for (const QString& text : texts) {
        dialogs.clearRecords();
        // RunGuarded catches the EConvertError thrown by the handler and shows exactly one box
        // with the exception's text.
        RunGuarded([&text] { throw EConvertError(text); });
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].value("text").toString(), text);
        EXPECT_EQ(dialogs.messages()[0].value("title").toString(), "Ошибка!");
        EXPECT_EQ(dialogs.messages()[0].value("style").toInt(), 16);
    }
}
