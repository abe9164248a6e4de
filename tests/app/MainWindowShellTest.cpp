#include "support/WindowHarness.h"

#include <QPushButton>

class MainWindowShell : public WindowHarness {};

TEST_F(MainWindowShell, ShowsDisconnectedStateWithCaption) {
    show();
    EXPECT_EQ(form->windowTitle(),
              "Утилита настройки считывателей Kavro-QR - версия " + TMainForm::ProgramFileVersion());
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
    EXPECT_TRUE(tabVisible(form->tsConfig));
    EXPECT_FALSE(tabEnabled(form->tsConfig));
    EXPECT_FALSE(tabVisible(form->tsDeviceMain));
    EXPECT_FALSE(tabVisible(form->tsService));
    EXPECT_EQ(form->btnConnect->text(), "Подключиться");
}
