#pragma once

#include "base/Outcome.h"
#include "service/ServicePage.h"

#include <QObject>
#include <functional>

class ReaderContext;
class WindowShell;

// The service page's firmware update: choosing the image, the update with its log and
// progress, and what the window shows afterwards. The page's controls are built when first
// needed.
class TFirmwareController : public QObject {
public:
    TFirmwareController(ReaderContext& context, WindowShell& shell, QWidget* content, QWidget* panel,
                        ReaderPicture* blank);

    // The page's controls, built now if they were not yet.
    TServicePage& view();

    // Every wait of an update; by default the window keeps processing its messages meanwhile.
    std::function<void(int milliseconds)> Sleep;

    // The image to flash, as the user would type it.
    void SetUpdateFileName(const QString& fileName);
    void btnSelectUpdateFileClick();
    void edUpdateFileNameChange();
    // Success when the update and the maker mark went through; an image that is not accepted
    // is a quiet failure of the input.
    Outcome btnUpdateFirmwareClick();
    // The page became the active page.
    void Activate();
    // The two steps of the window's disconnected state; a page not built yet is in it already.
    void ResetInstruction();
    void ResetFile();
    // Escape calls the wait for the reader off as its button does; true when the key did.
    bool CancelWaitOnEscape(int Key);

    // ".bin" in any case, 1 to 2080768 bytes.
    static bool IsAcceptedImageFile(const QString& fileName);

private:
    QString expandedFileName();
    void setUpdating(bool updating);
    void logWhatToDoNext(bool inBootloader);

    ReaderContext& context_;
    WindowShell& shell_;
    QWidget* const content_;
    QWidget* const panel_;
    ReaderPicture* const blank_;
    TServicePage* page_ = nullptr; // owned by the page's content area
    bool waitCancelRequested_ = false;
};
