// Connecting to a reader and disconnecting from it.
#include "shell/MainForm.h"

#include "base/AppPaths.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "pages/ParameterPages.h"
#include "widgets/BusyCursor.h"
#include "widgets/ControlGroups.h"

#include <QPushButton>
#include <QTabWidget>

namespace {
const QString ConnectCaption = QStringLiteral("Подключиться");
const QString AcceptedManufacturer = QStringLiteral("quarn");

// Admits the reader behind the open link: the expected manufacturer and a supported model.
// Shows the refusal itself.
bool admitReader(ReaderSession& session, QString& version) {
    QString manufacturer;
    if (!session.ReadManufacturer(manufacturer)) {
        ShowWarning(QStringLiteral("Невозможно считать производителя считывателя!"),
                    QStringLiteral("Внимание!"));
        return false;
    }
    if (manufacturer.toLower() != AcceptedManufacturer) {
        ShowWarning(QStringLiteral("Считыватели от данного производителя не поддерживаются!"),
                    QStringLiteral("Внимание!"));
        return false;
    }
    // The reporting query has shown its own box when the exchange failed.
    version = session.QueryFirmwareVersion();
    if (version.isEmpty())
        return false;
    std::uint8_t readerModel = 255, bodyType = 255, keypad = 255;
    QString firmware, model;
    if (!ParseFirmwareName(version, readerModel, bodyType, keypad, firmware, model)) {
        ShowWarning(QStringLiteral("Модель считывателя с версией прошивки \"") + version +
                        QStringLiteral("\" не поддерживается!"),
                    QStringLiteral("Внимание!"));
        return false;
    }
    return true;
}

// Opens the link, admits the reader, reads its blocks into a new main record and opens the
// pages of the mode. False after a refusal, which has shown its box.
bool connectReader(TMainForm& form) {
    ReaderSession& session = form.session();
    session.OpenReaderLink();
    if (!form.Connected()) {
        ShowError(QStringLiteral(
                      "Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку."),
                  QStringLiteral("Ошибка!"));
        return false;
    }
    QString version;
    if (!admitReader(session, version))
        return false;

    BusyCursor busy;
    form.QRReader = std::make_unique<TQRReader>();
    form.QRReader->SetFirmwareVersion(version);
    form.DefConfDir = AppPaths::confDir();
    TQRReader* record = form.QRReader.get();
    if (!session.ReadDeviceParams(record, true) || !session.ReadQRParams(record, true) ||
        !session.ReadConnectionParams(record, true) || !session.ReadCardParams(record, true)) {
        busy.restore();
        ShowError(QStringLiteral("Во время чтения параметров конфигурации считывателя произошла ошибка!\r"
                                 "Проверьте подключение и повторите попытку."),
                  QStringLiteral("Ошибка!"));
        return false;
    }
    form.FillControlsFromReader(TMainForm::pgAll, true);
    // The page activation below shows the picture of the connected reader.
    form.Pages->showPictures(ReaderPicture::Variant::Blank);

    QWidget* first = form.FDeveloperMode == modeDeveloper ? form.tsDeviceMain : form.tsConfig;
    if (form.FDeveloperMode == modeDeveloper) {
        SetControlsFlag({form.tsDeviceMain, form.tsReadCardSetting, form.tsWiegandAndQR}, true,
                        QStringLiteral("TabEnabled"));
        ClearControlsFlag({form.tsConfig}, QStringLiteral("TabVisible"));
        SetControlsFlag({form.tsDeviceMain, form.tsReadCardSetting, form.tsWiegandAndQR}, true,
                        QStringLiteral("TabVisible"));
    } else {
        SetControlsFlag({form.tsConfig}, true, QStringLiteral("TabEnabled"));
        SetControlsFlag({form.tsConfig}, true, QStringLiteral("TabVisible"));
        ClearControlsFlag({form.tsDeviceMain, form.tsReadCardSetting, form.tsWiegandAndQR},
                          QStringLiteral("TabVisible"));
    }
    const bool alreadyActive = form.PagerMain->currentWidget() == first;
    form.PagerMain->setCurrentWidget(first);
    if (alreadyActive)
        form.PagerMainChange();
    form.btnConnect->setText(QStringLiteral("Отключиться"));
    return true;
}
} // namespace

void TMainForm::btnConnectClick() {
    if (btnConnect->text() != ConnectCaption) {
        if (AskUser(QStringLiteral("Отключиться от считывателя?"), QStringLiteral("Утилита настройки"),
                    MsgStyle::AskQuestion) == MsgResult::Yes)
            SetDisconnectedState();
        return;
    }

    ++countConnections;
    try {
        if (!connectReader(*this))
            SetDisconnectedState();
    } catch (...) {
        // A half-made connection is not kept: the link closes and the record goes.
        SetDisconnectedState();
        throw;
    }
}
