// The about window's part of the main window: it is created right after the main window and
// F1 shows it.
#include "about/AboutForm.h"
#include "shell/MainForm.h"

void TMainForm::CreateAboutWindow() {
    frmAbout = new TfrmAbout(this);
}

bool TMainForm::showAboutOnF1(int key) {
    if (key != Qt::Key_F1 || !frmAbout || frmAbout->isVisible())
        return false;
    frmAbout->exec();
    return true;
}
