#pragma once

#include "config/ReaderCatalogue.h"

#include <QString>

// What a feature's controller may ask of the window frame. Controllers see this, the reader
// context and their own view, never another feature's widgets.
class WindowShell {
public:
    // The pages of the page set.
    enum class Page { Start, Config, DeviceMain, WiegandAndQR, ReadCardSetting, Service };

    virtual ~WindowShell() = default;

    virtual Page CurrentPage() const = 0;
    virtual void SetCurrentPage(Page page) = 0;
    virtual bool TabVisible(Page page) const = 0;
    virtual bool TabEnabled(Page page) const = 0;
    // Shows or hides the page's tab (and lets the window repaint).
    virtual void SetTabVisible(Page page, bool visible) = 0;

    // Closes the link, releases the main record and resets every page.
    virtual void SetDisconnectedState() = 0;
    // After a failed update: disconnected, but the service page keeps its log and file in view.
    virtual void SetDisconnectedStateKeepingService() = 0;
    // After a connect: the pages of the mode open, the connect button offers the disconnect.
    virtual void ShowConnectedState() = 0;
    // Copies the main record into the page groups of the mode; see TPagesController.
    virtual void FillControlsFromReader(BlockGroup Group, bool TakeSnapshot) = 0;
    virtual void UpdateCaption(const QString& suffix) = 0;
    // A line in the bottom bar that tells what just happened without a box; it goes after a while.
    virtual void ShowHint(const QString& text) = 0;
    // While an update runs nothing may start another procedure or leave the page.
    virtual void LockProcedures(bool locked) = 0;
    // The unattended run keeps the connect button to itself while it is pending.
    virtual void SetConnectEnabled(bool enabled) = 0;
    virtual void CloseWindow() = 0;
};
