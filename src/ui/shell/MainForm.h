#pragma once

#include "access/ModeView.h"
#include "config/QRReader.h"
#include "reader/ReaderSession.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class TParameterPages;
class TServicePage;
class TfrmAbout;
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
    void SetDeveloperMode(TModeView Value);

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

    // The about window, created right after the main window; F1 shows it unless it is open.
    TfrmAbout* frmAbout = nullptr;
    void CreateAboutWindow();
    // Returns whether the key (a Qt key code) showed the about window.
    bool showAboutOnF1(int key);

    // The unattended run that the command line asks for, 500 ms after the window appeared.
    void ChooseCommandLineRun();
    void ChooseCommandLineRun(const QStringList& arguments);
    void tmrRunParamTimer();

    // Page groups of the parameter pages.
    enum TPageGroup { pgAll = 0, pgDevice = 1, pgWiegand = 2, pgQR = 3, pgCard = 4, pgSimple = 5 };

    // The parameter pages: controls, snapshots, change tracking, read and write commands.
    TParameterPages* Pages = nullptr;
    // The service page: firmware file and update.
    TServicePage* Service = nullptr;

    // Parameter pages and connecting.
    void FillControlsFromReader(TPageGroup Group, bool TakeSnapshot);
    void edtRSAddressChange();
    void btnConnectClick();
    void PagerMainChange();
    // The read and write buttons of the parameter pages.
    void btnReadConfDev2Click();
    void btnWriteConfDev2Click();
    void btnReadConfDevClick();
    void btnWriteConfDevClick();
    void btnReadWiegandClick();
    void btnWriteWiegandClick();
    void btnReadQRClick();
    void btnWriteQRClick();
    void btnReadCardClick();
    void btnWriteCardClick();
    // Writes the main record into the reader (nothing without one).
    bool WriteAllParams(bool Silent);
    // Configuration files and factory defaults.
    void bntSaveConfIntoFileClick();
    void bntLoadConfFromFileClick();
    void LoadConfFromFile(const QString& FileName);
    void miLoadDefaultConfClick();
    void btSaveDefaultConfClick();
    void pmReadConfPopup();

    void UpdateCaption(const QString& suffix);
    void SetDisconnectedState();
    void btnCloseClick();
    // Returns whether the window may close.
    bool FormCloseQuery();

    // Modes and passwords. The window sees every key press before the focused control;
    // FormKeyDown returns true when a key combination used the key.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // True only after "OK" with a password that is not blank; Password is the trimmed text.
    bool InputPassword(const QString& Title, const QString& Instruction, QString& Password);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    QWidget* addParameterPage(const QString& name, const QString& caption, const QString& panelTitle,
                              int tag);
    QWidget* buildStartPage();
    QWidget* buildBottomBar();
    void resetPages();
    // Each area fills its pages and wires its commands in its own file.
    void buildParameterPages();
    void buildServicePage();
    void connectConfigFileCommands();
    void resetParameterPages(); // rebuild the lists with codes, forget device snapshots
    void resetServiceInstruction();
    void resetServiceFile();

    std::unique_ptr<ReaderLink> link_;
    ReaderSession session_;
    bool shown_ = false;
};
