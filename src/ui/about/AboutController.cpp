/*
 * Holds the values the about window shows, builds the window on first use, and opens it modally
 * when F1 is pressed with no operation running.
 */
#include "about/AboutController.h"

#include "context/ReaderContext.h"

TAboutController::TAboutController(ReaderContext& context, QWidget& window)
    : context_(context), window_(window) {}

void TAboutController::CreateAboutWindow() {
    values_ = AboutValues::OfProgram(context_.VirtualReader());
}

TfrmAbout& TAboutController::window() {
    Q_ASSERT(values_);
    if (!frmAbout_)
        frmAbout_ = new TfrmAbout(*values_, &window_);
    return *frmAbout_;
}

bool TAboutController::showAboutOnF1(int key) {
    // If the key isn't F1, no values have been read yet or the window is already open, the key is
    // left to others; while an operation runs F1 is taken and nothing opens.
    if (key != Qt::Key_F1 || !values_ || (frmAbout_ && frmAbout_->isVisible()))
        return false;
    if (context_.OperationRunning())
        return true;
    window().exec();
    return true;
}
