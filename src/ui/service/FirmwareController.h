#pragma once

#include "base/Outcome.h"
#include "service/ServicePage.h"

#include <QObject>
#include <functional>

class ReaderContext;
class WindowShell;

// The service page's firmware update: choosing the image, the update with its log and
// progress, and what the window shows afterwards.
class TFirmwareController : public QObject {
    Q_OBJECT
public:
    TFirmwareController(ReaderContext& context, WindowShell& shell, QWidget* content, QWidget* panel,
                        ReaderPicture* blank);

    TServicePage& view() { return *page_; }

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
    // The two steps of the window's disconnected state.
    void ResetInstruction();
    void ResetFile();
    // An update is running.
    bool Updating() const { return updating_; }

    // ".bin" in any case, 1 to 2080768 bytes.
    static bool IsAcceptedImageFile(const QString& fileName);

private:
    QString expandedFileName() const;
    void setUpdating(bool updating);

    ReaderContext& context_;
    WindowShell& shell_;
    TServicePage* page_; // owned by the page's content area
    bool updating_ = false;
};
