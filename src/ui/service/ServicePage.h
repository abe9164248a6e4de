#pragma once

#include "widgets/PlainTextLog.h"
#include "widgets/ReaderPicture.h"

#include <QWidget>
#include <array>

class FramePacer;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QPlainTextEdit;

// The service page's widgets: the firmware file, the update button, the log and the progress.
// What they do lives in TFirmwareController.
class TServicePage : public QWidget {
    Q_OBJECT
public:
    // Fills the page's content area; the variant pictures join the page's left panel.
    TServicePage(QWidget* content, QWidget* panel, ReaderPicture* blank);

    QLabel* lbFirmwareVersion = nullptr;
    QLineEdit* edUpdateFileName = nullptr;
    QPushButton* btnSelectUpdateFile = nullptr;
    QPushButton* btnUpdateFirmware = nullptr;
    QStackedWidget* pnlUpdateFirmware = nullptr; // holds the two panels, one in front
    QWidget* pnlUpdateFirmwareStartPage = nullptr;
    QWidget* pnlUpdateFirmwareShowLog = nullptr;
    QPlainTextEdit* mUpdateFirmwareLog = nullptr;
    PlainTextLog* updateLog = nullptr; // writes mUpdateFirmwareLog and the daily log file
    QProgressBar* pbmUpdateFirmware = nullptr;
    // Shown while the update waits for the reader; ends the wait before anything is erased.
    QPushButton* btnCancelWait = nullptr;

    // The wait for the reader: the time it may still last on the progress bar, and its cancel.
    void showWait(int secondsLeft);
    // The bar shows the progress again, without the cancel.
    void endWait();
    // The bar's value; drawn at most once per frame of the display.
    void showProgress(int percent);

    // The picture of a body type and keypad flag; the blank device when they select none.
    void showVariant(int bodyType, int hidKeyboard);

private:
    void buildContent(QWidget* content);
    void addVariantPictures(QWidget* panel, ReaderPicture* blank);

    // Blank first, then V, H, VK, HK.
    std::array<ReaderPicture*, 5> pictures_{};
    FramePacer* progressPacer_ = nullptr; // belongs to the bar
};
