#pragma once

#include "base/Outcome.h"
#include "pages/PagesController.h"

#include <QObject>

class ReaderContext;
class WindowShell;

// Configuration files (save, load) and the factory default commands.
class TConfigFilesController : public QObject {
    Q_OBJECT
public:
    TConfigFilesController(ReaderContext& context, TPagesController& pages);

    void bntSaveConfIntoFileClick();
    void bntLoadConfFromFileClick();
    // A failure when something failed (its boxes have been shown). Declining to write a file that
    // differs from the reader is a cancelled load; declining to rewrite an identical one is not.
    Outcome LoadConfFromFile(const QString& FileName);
    Outcome miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();

private:
    void connectButtons();

    ReaderContext& context_;
    TPagesController& pages_;
};
