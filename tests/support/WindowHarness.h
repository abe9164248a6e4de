/*
 * Builds the main window over the in-process virtual reader for each test, on top of
 * TestEnvironment, and adds control lookups, clicks and tab checks on it. The window is made after
 * the environment is set up and destroyed before it is torn down.
 */
#pragma once

#include "about/AboutController.h"
#include "configfiles/ConfigFilesController.h"
#include "connect/ConnectController.h"
#include "context/ReaderContext.h"
#include "modes/ModesController.h"
#include "pages/PagesController.h"
#include "service/FirmwareController.h"
#include "shell/MainForm.h"
#include "support/TestEnvironment.h"
#include "unattended/UnattendedRunController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>

// The main window on the in-process virtual reader with scripted dialogs.
class WindowHarness : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // Made only after the base setup, so the window starts with the fresh program folder, the
        // scripted dialogs and the reset reader.
        form = std::make_unique<TMainForm>(inProcessLink());
    }

    void TearDown() override {
        // Reset before the base teardown uninstalls the dialogs and clears the program folder.
        form.reset();
        TestEnvironment::TearDown();
    }

    void show() {
        form->show();
        // Lets the pending show and layout events run before the test looks at the window.
        QApplication::processEvents();
    }

    // Looked up as a feature reaches it: the pages' controls are built first if they were not yet.
    template <typename T = QWidget> T* control(const QString& name) const {
        form->pages().view();
        form->firmware().view();
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void click(const QString& name) { control<QAbstractButton>(name)->click(); }

    bool tabVisible(QWidget* page) const {
        return form->PagerMain->isTabVisible(form->PagerMain->indexOf(page));
    }
    bool tabEnabled(QWidget* page) const {
        return form->PagerMain->isTabEnabled(form->PagerMain->indexOf(page));
    }

    std::unique_ptr<TMainForm> form;
};
