#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
struct VersionInfo;

// The about window: the program's version block and a few facts about the computer. Created
// hidden once at start-up and shown modally on request; its values are read at creation.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // The running program's own file and version block.
    explicit TfrmAbout(QWidget* parent = nullptr);
    TfrmAbout(const VersionInfo& info, const QString& programFile, QWidget* parent = nullptr);

    QString FileVersion() const { return FFileVersion; }

    QTableWidget* sgInfo = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void FormCreate(const VersionInfo& info, const QString& programFile);

    QString FFileVersion;
};
