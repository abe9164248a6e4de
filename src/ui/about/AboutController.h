#pragma once

#include <QObject>

class QWidget;
class ReaderContext;
class TfrmAbout;

// The about window: created right after the main window, F1 shows it.
class TAboutController : public QObject {
    Q_OBJECT
public:
    TAboutController(ReaderContext& context, QWidget& window);

    // The about window once created; the main window owns it.
    TfrmAbout* frmAbout = nullptr;
    void CreateAboutWindow();
    // Returns whether the key (a Qt key code) showed the about window. Never while an operation
    // runs: a modal window inside an update's waits would pause it.
    bool showAboutOnF1(int key);

private:
    ReaderContext& context_;
    QWidget& window_;
};
