// Connecting to a reader and disconnecting from it.
#include "app/MainForm.h"

#include "app/AppPaths.h"
#include "app/ControlGroups.h"
#include "app/Dialogs.h"
#include "app/Utils.h"
#include "pages/BusyCursor.h"
#include "pages/ParameterPages.h"

#include <QPushButton>
#include <QTabWidget>

namespace {
// The button's caption doubles as the connection state: any other caption means a reader is
// connected, so a click offers to disconnect instead.
const QString ConnectCaption = QStringLiteral("Подключиться");
// Compared with the reader's reply after lowercasing it, so a reply that differs only in letter
// case is accepted.
const QString AcceptedManufacturer = QStringLiteral("quarn");
} // namespace

void TMainForm::btnConnectClick() {
    if (btnConnect->text() != ConnectCaption) {
        if (AskUser(QStringLiteral("Отключиться от считывателя?"), QStringLiteral("Утилита настройки"),
                    MsgStyle::AskQuestion) == MsgResult::Yes)
            SetDisconnectedState();
        return;
    }

    // Counted before the link opens, so failed attempts are counted too.
    ++countConnections;
    session_.OpenReaderLink();
    // Each failure from here on ends in SetDisconnectedState, so no half-open link outlives the
    // click.
    if (!Connected()) {
        ShowError(QStringLiteral(
                      "Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."),
                  QStringLiteral("Ошибка!"));
        SetDisconnectedState();
        return;
    }
    QString manufacturer;
    if (!session_.ReadManufacturer(manufacturer)) {
        ShowWarning(QStringLiteral("Невозможно считать производителя считывателя!"),
                    QStringLiteral("Внимание!"));
        SetDisconnectedState();
        return;
    }
    if (manufacturer.toLower() != AcceptedManufacturer) {
        ShowWarning(QStringLiteral("Считыватели от данного производителя не поддерживаются!"),
                    QStringLiteral("Внимание!"));
        SetDisconnectedState();
        return;
    }
    const QString version = session_.QueryFirmwareVersion();
    // An empty version ends the attempt with no message box of its own here.
    if (version.isEmpty()) {
        SetDisconnectedState();
        return;
    }
    std::uint8_t readerModel = 255, bodyType = 255, keypad = 255;
    QString firmware, model;
    if (!ParseFirmwareName(version, readerModel, bodyType, keypad, firmware, model)) {
        ShowWarning(QStringLiteral("Модель считывателя с версией прошивки \"") + version +
                        QStringLiteral("\" не поддерживается!"),
                    QStringLiteral("Внимание!"));
        SetDisconnectedState();
        return;
    }

    // The wait cursor lasts until the method leaves; busy.restore() comes before each message box
    // so the box is not shown under a wait cursor.
    BusyCursor busy;
    try {
        // Each connection gets a fresh record, and the version is stored on it before the
        // parameter reads fill it.
        QRReader = std::make_unique<TQRReader>();
        QRReader->SetFirmwareVersion(version);
        DefConfDir = AppPaths::confDir();
        TQRReader* record = QRReader.get();
        // The four blocks are read in this order and || stops at the first that fails, so the
        // blocks after it are not read and one error box covers all four.
        if (!session_.ReadDeviceParams(record, true) || !session_.ReadQRParams(record, true) ||
            !session_.ReadConnectionParams(record, true) || !session_.ReadCardParams(record, true)) {
            busy.restore();
            ShowError(QStringLiteral("Во время чтения параметров конфигурации считывателя произошла ошибка!\r"
                                     "Проверьте подключение и повторите попытку."),
                      QStringLiteral("Ошибка!"));
            SetDisconnectedState();
            return;
        }
        FillControlsFromReader(pgAll, true);
        // The page activation below shows the picture of the connected reader.
        Pages->showPictures(ReaderPicture::Variant::Blank);

        // Developer mode opens on the device tabs and hides the configuration tab; otherwise only
        // the configuration tab is shown.
        QWidget* first = FDeveloperMode == modeDeveloper ? tsDeviceMain : tsConfig;
        if (FDeveloperMode == modeDeveloper) {
            SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, true,
                            QStringLiteral("TabEnabled"));
            ClearControlsFlag({tsConfig}, QStringLiteral("TabVisible"));
            SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, true,
                            QStringLiteral("TabVisible"));
        } else {
            SetControlsFlag({tsConfig}, true, QStringLiteral("TabEnabled"));
            SetControlsFlag({tsConfig}, true, QStringLiteral("TabVisible"));
            ClearControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR},
                              QStringLiteral("TabVisible"));
        }
        // Selecting the page that is already current signals no change, so PagerMainChange is
        // called by hand in that case to run the page's activation all the same.
        const bool alreadyActive = PagerMain->currentWidget() == first;
        PagerMain->setCurrentWidget(first);
        if (alreadyActive)
            PagerMainChange();
        // Set last, so the caption reads as connected only once every step above has succeeded.
        btnConnect->setText(QStringLiteral("Отключиться"));
    } catch (...) {
        // A half-made connection is not kept: the link closes and the record goes.
        busy.restore();
        SetDisconnectedState();
        // Rethrown after the cleanup, so the caller's handler still sees and reports the
        // exception.
        throw;
    }
}
