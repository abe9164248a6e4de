#pragma once

#include "base/Outcome.h"
#include "configfiles/ConfigFilesView.h"
#include "context/ConfigurationPlan.h"
#include "history/HistoryRecord.h"
#include "pages/PagesController.h"

#include <QObject>
#include <memory>

class QMenu;
class ReaderContext;
class WindowHistory;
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
    // Writes back the configuration the reader held before the history's record, through the
    // load's questions; recorded itself as a restore.
    Outcome RestoreConfiguration(const HistoryRecord& record);
    Outcome miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();
    // The load button's menu, once the pages are built; other commands add their entries to it.
    QMenu* loadMenu() const;

private:
    // A write of the whole configuration, recorded in the history before anything is told.
    struct RecordedWrite {
        Outcome outcome;
        QString details; // after a failure: the blocks the reader took and those it did not get
    };
    Outcome writePlan(const ConfigurationPlan& plan, WindowHistory& history, const QString& mismatch);
    RecordedWrite writeRecorded(WindowHistory& history, const TQRReader& proposed, const QString& success,
                                const QString& failure);
    void buildView();
    QString changesText(const TQRReader& before, const TQRReader& after) const;

    ReaderContext& context_;
    TPagesController& pages_;
    std::unique_ptr<TConfigFilesView> view_;
};
