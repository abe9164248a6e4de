#pragma once

#include "pages/PagesController.h"

#include <QObject>

class ReaderContext;
class WindowShell;

// Configuration files (save, load) and the factory default commands.
class TConfigFilesController : public QObject {
    Q_OBJECT
public:
    TConfigFilesController(ReaderContext& context, TPagesController& pages, const ConfigFileButtons& view);

    void bntSaveConfIntoFileClick();
    void bntLoadConfFromFileClick();
    // False when something failed; declining a question is no failure.
    bool LoadConfFromFile(const QString& FileName);
    bool miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();

private:
    ReaderContext& context_;
    TPagesController& pages_;
    ConfigFileButtons view_;
};
