#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
struct VersionInfo;

// What the about window shows: the program file's version block and a few facts about the
// computer, read once, when the window is created at start-up.
struct AboutValues {
    QStringList rows; // the values of the grid's ten rows, in its order; the file version is one

    static AboutValues Read(const VersionInfo& info, const QString& programFile);
    // Of the running program's own file and version block.
    static AboutValues OfProgram();
};

// The about window, shown modally on request.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(const AboutValues& values, QWidget* parent = nullptr);

    QString FileVersion() const { return FFileVersion; }

    QTableWidget* sgInfo = nullptr;
    QPushButton* btnClose = nullptr;

private:
    void FormCreate(const AboutValues& values);

    QString FFileVersion;
};
