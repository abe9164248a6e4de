#pragma once

#include "access/ModeView.h"
#include "seams/WindowShell.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class QTabWidget;
class ReaderContext;
class ReaderLink;
class TAboutController;
class TConfigFilesController;
class TConnectController;
class TFirmwareController;
class THistoryController;
class TModesController;
class TPagesController;
class TQRReader;
class TUnattendedRunController;

// The main window: the frame around the features. It holds the page set, the bottom bar, the
// key routing and the close; the reader's state lives in the context, each feature in its
// controller.
class TMainForm : public QWidget, public WindowShell {
    Q_OBJECT
public:
    explicit TMainForm(std::unique_ptr<ReaderLink> link, QWidget* parent = nullptr);
    ~TMainForm() override;

    ReaderContext& context() { return *context_; }
    // The reader's state as the context holds it.
    bool Connected() const;
    const TQRReader* QRReader() const;
    TModeView DeveloperMode() const;
    QString DefConfDir() const;
    int countConnections() const;

    // The features.
    TConnectController& connection() { return *connect_; }
    TPagesController& pages() { return *pages_; }
    TConfigFilesController& configFiles() { return *configFiles_; }
    TFirmwareController& firmware() { return *firmware_; }
    TModesController& modes() { return *modes_; }
    TUnattendedRunController& unattendedRun() { return *unattended_; }
    TAboutController& about() { return *about_; }
    THistoryController& history() { return *history_; }

    // Pages and bottom bar.
    QTabWidget* PagerMain = nullptr;
    QWidget* tsConfig = nullptr;
    QWidget* tsDeviceMain = nullptr;
    QWidget* tsWiegandAndQR = nullptr;
    QWidget* tsReadCardSetting = nullptr;
    QWidget* tsService = nullptr;
    QWidget* tsStart = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lbProgramLine = nullptr;
    // The bottom bar's status area: which link the program talks through, and the latest hint.
    QLabel* lbLinkStatus = nullptr;
    QLabel* lbHint = nullptr;

    // The file version of the program's version block, empty without one.
    static QString ProgramFileVersion();

    void btnCloseClick();
    // Returns whether the window may close.
    bool FormCloseQuery();
    // The window sees every key press before the focused control; true when a key
    // combination used the key.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

    // The frame's side of the controllers.
    Page CurrentPage() const override;
    void SetCurrentPage(Page page) override;
    bool TabVisible(Page page) const override;
    bool TabEnabled(Page page) const override;
    void SetTabVisible(Page page, bool visible) override;
    void SetDisconnectedState() override;
    void SetDisconnectedStateKeepingService() override;
    void ShowConnectedState() override;
    void FillControlsFromReader(BlockGroup Group, bool TakeSnapshot) override;
    void UpdateCaption(const QString& suffix) override;
    void ShowHint(const QString& text) override;
    void LockProcedures(bool locked) override;
    void SetConnectEnabled(bool enabled) override;
    void CloseWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageFrame;
    PageFrame addParameterPage(const QString& name, const QString& caption, const QString& panelTitle,
                               int tag);
    QWidget* buildStartPage();
    QWidget* buildBottomBar();
    void showLinkStatus();
    // The first and the least size: the designed ones, or the screen's room where that is less.
    void fitToScreen();
    QWidget* pageWidget(Page page) const;
    void FormShow();
    // Ctrl+Tab and its kin move among the tabs a user may open, never to a hidden one.
    bool switchTab(int Key, Qt::KeyboardModifiers Shift);
    void showDisconnected(bool resetService);

    std::unique_ptr<ReaderContext> context_;
    std::unique_ptr<TPagesController> pages_;
    std::unique_ptr<TConnectController> connect_;
    std::unique_ptr<TConfigFilesController> configFiles_;
    std::unique_ptr<TFirmwareController> firmware_;
    std::unique_ptr<TModesController> modes_;
    std::unique_ptr<TUnattendedRunController> unattended_;
    std::unique_ptr<TAboutController> about_;
    std::unique_ptr<THistoryController> history_;
    QTimer* hintTimer_ = nullptr;
    bool shown_ = false;
};
