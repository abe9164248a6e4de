#pragma once

#include "about/AboutForm.h"

#include <QObject>
#include <optional>

class QWidget;
class ReaderContext;

// The about window: created right after the main window, F1 shows it.
class TAboutController : public QObject {
public:
    TAboutController(ReaderContext& context, QWidget& window);

    // Reads what the window shows. Its controls are built when it is first needed, which keeps
    // them out of the program's start-up.
    void CreateAboutWindow();
    // The window, built from the values read at creation; the main window owns it. Only once
    // created.
    TfrmAbout& window();
    // Returns whether the key (a Qt key code) showed the about window. Never while an operation
    // runs: a modal window inside an update's waits would pause it.
    bool showAboutOnF1(int key);

private:
    ReaderContext& context_;
    QWidget& window_;
    std::optional<AboutValues> values_;
    TfrmAbout* frmAbout_ = nullptr;
};
