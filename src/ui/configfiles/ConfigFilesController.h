#pragma once

#include "base/Outcome.h"
#include "configfiles/ConfigFilesView.h"
#include "pages/PagesController.h"

#include <QObject>
#include <memory>

class ReaderContext;
class WindowShell;

// Configuration files (save, load) and the factory default commands. Their view is built with
// the parameter pages, into the rows the pages leave for it.
class TConfigFilesController : public QObject {
public:
    TConfigFilesController(ReaderContext& context, TPagesController& pages);
    ~TConfigFilesController() override;

    void bntSaveConfIntoFileClick();
    void bntLoadConfFromFileClick();
    // A failure when something failed (its boxes have been shown). Declining to write a file that
    // differs from the reader is a cancelled load; declining to rewrite an identical one is not.
    Outcome LoadConfFromFile(const QString& FileName);
    Outcome miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();

private:
    void buildView();
    QString changesText(const TQRReader& before, const TQRReader& after) const;

    ReaderContext& context_;
    TPagesController& pages_;
    std::unique_ptr<TConfigFilesView> view_;
};
