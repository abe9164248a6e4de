#include "history/HistoryController.h"

#include "configfiles/ConfigFilesController.h"
#include "context/ReaderContext.h"
#include "history/HistoryForm.h"
#include "history/HistoryStore.h"
#include "pages/PagesController.h"
#include "seams/Guarded.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

THistoryController::THistoryController(ReaderContext& context, TPagesController& pages,
                                       TConfigFilesController& configFiles, QWidget* window)
    : context_(context), pages_(pages), configFiles_(configFiles), window_(window) {
    // The menu sits on the pages, which are built when first needed.
    if (pages_.built())
        addMenuEntry();
    else
        connect(&pages_, &TPagesController::pagesBuilt, this, &THistoryController::addMenuEntry);
}

void THistoryController::addMenuEntry() {
    // The file commands build their menu on the same signal, connected before this one.
    QMenu* menu = configFiles_.loadMenu();
    if (!menu)
        return;
    QAction* entry = menu->addAction(QStringLiteral("Журнал операций"));
    entry->setObjectName("miHistory");
    connect(entry, &QAction::triggered, this, Guarded([this] { miHistoryClick(); }));
}

void THistoryController::miHistoryClick() {
    if (context_.OperationRunning())
        return;
    std::vector<HistoryRecord> records;
    HistoryFilter recent;
    recent.newest = RecentRecords;
    const Outcome listed = HistoryStore().List(recent, records);
    std::reverse(records.begin(), records.end());
    THistoryForm form(std::move(records), listed.text, context_.Connected() && context_.QRReader(), window_);
    if (form.exec() != QDialog::Accepted || !form.chosen())
        return;
    // The journal closes first: the load's question stands on the window, not on the journal.
    const HistoryRecord chosen = *form.chosen();
    configFiles_.RestoreConfiguration(chosen);
}
