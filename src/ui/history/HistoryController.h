#pragma once

#include <QObject>

class QWidget;
class ReaderContext;
class TConfigFilesController;
class TPagesController;

// The window's journal: the "Журнал операций" entry of the load menu lists the recent records of
// the history, and a restore chosen there goes through the load's question with its changes.
class THistoryController : public QObject {
    Q_OBJECT
public:
    // How many of the newest records the journal lists.
    static constexpr int RecentRecords = 200;

    THistoryController(ReaderContext& context, TPagesController& pages, TConfigFilesController& configFiles,
                       QWidget* window);

    void miHistoryClick();

private:
    void addMenuEntry();

    ReaderContext& context_;
    TPagesController& pages_;
    TConfigFilesController& configFiles_;
    QWidget* window_;
};
