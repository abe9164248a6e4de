#include "about/AboutController.h"

#include "about/AboutForm.h"
#include "context/ReaderContext.h"

TAboutController::TAboutController(ReaderContext& context, QWidget& window)
    : context_(context), window_(window) {}

void TAboutController::CreateAboutWindow() {
    frmAbout = new TfrmAbout(&window_);
}

bool TAboutController::showAboutOnF1(int key) {
    if (key != Qt::Key_F1 || !frmAbout || frmAbout->isVisible())
        return false;
    if (context_.OperationRunning())
        return true;
    frmAbout->exec();
    return true;
}
