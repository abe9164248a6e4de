#pragma once

#include "history/HistoryRecord.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Журнал операций": the recent records of the history, newest first, the selected record's
// details, and a button that asks for its earlier configuration to go back into the reader.
class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // CanRestore: a reader is connected that could take a configuration.
    THistoryForm(std::vector<HistoryRecord> records, const QString& error, bool canRestore, QWidget* parent);

    // The record chosen with the restore button; nothing when the window was just closed.
    const HistoryRecord* chosen() const { return chosen_ >= 0 ? &records_[std::size_t(chosen_)] : nullptr; }

    QTableWidget* lvRecords = nullptr;
    QPlainTextEdit* mRecordDetails = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCloseHistory = nullptr;

    // The operation as the list names it.
    static QString OperationText(const QString& operation);

private:
    void selectionChanged();
    const HistoryRecord* selected() const;

    std::vector<HistoryRecord> records_; // newest first, as listed
    bool canRestore_;
    int chosen_ = -1;
};
