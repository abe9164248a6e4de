#pragma once

#include "widgets/ReaderPicture.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class TMainForm;

// The service page: a firmware image file is chosen and flashed into the reader.
class TServicePage : public QWidget {
    Q_OBJECT
public:
    // Fills the page's content area; the variant pictures join the page's left panel.
    TServicePage(TMainForm& form, QWidget* content, QWidget* panel);

    QLabel* lbFirmwareVersion = nullptr;
    QLineEdit* edUpdateFileName = nullptr;
    QPushButton* btnSelectUpdateFile = nullptr;
    QPushButton* btnUpdateFirmware = nullptr;
    QStackedWidget* pnlUpdateFirmware = nullptr; // holds the two panels, one in front
    QWidget* pnlUpdateFirmwareStartPage = nullptr;
    QWidget* pnlUpdateFirmwareShowLog = nullptr;
    QTextEdit* mUpdateFirmwareLog = nullptr;
    QProgressBar* pbmUpdateFirmware = nullptr;

    // Every wait of an update; by default the window keeps processing its messages meanwhile.
    std::function<void(int milliseconds)> Sleep;

    void btnSelectUpdateFileClick();
    void edUpdateFileNameChange();
    void btnUpdateFirmwareClick();
    // The page became the active page.
    void Activate();
    // The two steps of the window's disconnected state.
    void ResetInstruction();
    void ResetFile();
    // An update is running.
    bool Updating() const { return updating_; }

    // ".bin" in any case, 1 to 2080768 bytes.
    static bool IsAcceptedImageFile(const QString& fileName);

private:
    void buildContent(QWidget* content);
    void addVariantPictures(QWidget* panel);
    // The picture of a body type and keypad flag; the blank device when they select none.
    void showVariant(int bodyType, int hidKeyboard);
    QString expandedFileName() const;
    void setProceduresEnabled(bool enabled);

    TMainForm& form_;
    // Blank first, then V, H, VK, HK.
    std::array<ReaderPicture*, 5> pictures_{};
    bool updating_ = false;
};
