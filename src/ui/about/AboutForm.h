#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
struct VersionInfo;

// What the about window shows: the program file's version block and a few facts about the
// computer, read once, when the window is created at start-up.
struct AboutValues {
    QStringList labels; // the grid's row labels, in its order
    QStringList rows;   // the values of those rows; the file version is one

    // The system folder's row only on Windows, where there is one; a row naming the virtual
    // reader whenever the program talks to it.
    static AboutValues Read(const VersionInfo& info, const QString& programFile, bool virtualReader = false);
    // Of the running program's own file and version block.
    static AboutValues OfProgram(bool virtualReader);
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
    // Off Windows the platform's fonts decide: the grid and the window grow to show every value.
    void fitToValues();

    QString FFileVersion;
};
