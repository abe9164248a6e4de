#pragma once

#include "app/ModeView.h"
#include "config/QRReader.h"
#include "reader/ReaderSession.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class ReaderLink;

// The main window: the hub that holds the link, the main record and the mode, and through
// which every reader operation runs.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(std::unique_ptr<ReaderLink> link, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Window fields.
    ReaderSession& session() { return session_; }
    bool Connected() const { return session_.Connected(); }
    std::unique_ptr<TQRReader> QRReader;
    TModeView FDeveloperMode = modeSimple;
    QString DefConfDir;
    std::int32_t countConnections = 0;
    QString ParamFileName;
    bool CloseAfterExecute = false;

    TModeView DeveloperMode() const { return FDeveloperMode; }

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
    QTimer* tmrRunParam = nullptr;

    // The file version of the program's version block, empty without one.
    static QString ProgramFileVersion();

    void UpdateCaption(const QString& suffix);
    void SetDisconnectedState();
    void btnCloseClick();
    // Returns whether the window may close.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    QWidget* addParameterPage(const QString& name, const QString& caption, const QString& panelTitle,
                              int tag);
    QWidget* buildStartPage();
    QWidget* buildBottomBar();
    void resetPages();

    std::unique_ptr<ReaderLink> link_;
    ReaderSession session_;
    bool shown_ = false;
};
