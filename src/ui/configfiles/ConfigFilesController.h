#pragma once

#include "base/Outcome.h"
#include "context/ConfigurationPlan.h"
#include "history/HistoryRecord.h"
#include "pages/PagesController.h"

#include <QObject>

class ReaderContext;
class WindowHistory;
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
    // Writes back the configuration the reader held before the history's record, through the
    // load's questions; recorded itself as a restore.
    Outcome RestoreConfiguration(const HistoryRecord& record);
    Outcome miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();

private:
    // A write of the whole configuration, recorded in the history before anything is told.
    struct RecordedWrite {
        Outcome outcome;
        QString details; // after a failure: the blocks the reader took and those it did not get
    };
    Outcome writePlan(const ConfigurationPlan& plan, WindowHistory& history);
    RecordedWrite writeRecorded(WindowHistory& history, const TQRReader& proposed, const QString& success,
                                const QString& failure);
    void connectButtons();

    ReaderContext& context_;
    TPagesController& pages_;
};
