// The read and write buttons of the parameter pages. A read brings the group's blocks into the
// main record and refreshes the group; a write sends the group's controls through a temporary
// record and, on success, makes what is shown the new snapshot. The main record is never
// changed by a write.
#include "shell/MainForm.h"

#include "base/AppError.h"
#include "dialogs/MessageBoxes.h"
#include "pages/ParameterPages.h"
#include "widgets/BusyCursor.h"

#include <vector>

namespace {
using BlockOperation = bool (ReaderSession::*)(TQRReader*, bool);
using ChangeHandler = void (TParameterPages::*)();

// Appended, after a carriage return, to each failure text below.
const QString Retry = QStringLiteral("\rПроверьте подключение считывателя и повторите попытку.");

// One read button: its blocks are read in the listed order into the main record, and change is the
// page handler run after a successful fill to refresh the controls that depend on the group.
struct ReadCommand {
    TMainForm::TPageGroup group;
    std::vector<BlockOperation> reads;
    bool firmwareVersion; // the simple page also renews the firmware name and what it derives
    ChangeHandler change;
    QString failure;
};

// One write button: page picks the page whose controls are collected, write sends them, and the
// two texts are shown on success or on failure.
struct WriteCommand {
    PageDescription TParameterPages::*page;
    BlockOperation write;
    ChangeHandler change;
    QString success;
    QString failure;
};

const QString ConfigurationReadFailure = "Во время чтения параметров конфигурации произошла ошибка!" + Retry;

// The simple page spans three blocks, so its read fetches the device, connection and card
// parameters and then the firmware version.
const ReadCommand SimpleRead{
    TMainForm::pgSimple,
    {&ReaderSession::ReadDeviceParams, &ReaderSession::ReadConnectionParams, &ReaderSession::ReadCardParams},
    true,
    &TParameterPages::cmbWiegandFormat2Change,
    ConfigurationReadFailure};
// The other reads each fetch a single block; only SimpleRead also renews the firmware version.
const ReadCommand DeviceRead{TMainForm::pgDevice,
                             {&ReaderSession::ReadDeviceParams},
                             false,
                             &TParameterPages::edtRSAddressChange,
                             ConfigurationReadFailure};
const ReadCommand WiegandRead{TMainForm::pgWiegand,
                              {&ReaderSession::ReadConnectionParams},
                              false,
                              &TParameterPages::sePulseWidthChange,
                              "Во время чтения параметров конфигурации Wiegand произошла ошибка!" + Retry};
const ReadCommand QRRead{TMainForm::pgQR,
                         {&ReaderSession::ReadQRParams},
                         false,
                         &TParameterPages::cmbRepeatSwipeTimeChange,
                         "Во время чтения параметров конфигурации QR-кода произошла ошибка!" + Retry};
const ReadCommand CardRead{TMainForm::pgCard,
                           {&ReaderSession::ReadCardParams},
                           false,
                           &TParameterPages::edtCPUCardDFIDChange,
                           "Во время чтения параметров конфигурации карт произошла ошибка!" + Retry};

// Shared by the simple and device writes.
const QString ReaderSaved = QStringLiteral("Параметры конфигурации считывателя успешно сохранены!");

const WriteCommand SimpleWrite{&TParameterPages::Simple, &ReaderSession::WriteSimpleConfigParams,
                               &TParameterPages::cmbWiegandFormat2Change, ReaderSaved,
                               "Во время записи параметров произошла ошибка!" + Retry};
const WriteCommand DeviceWrite{&TParameterPages::Device, &ReaderSession::WriteDeviceParams,
                               &TParameterPages::edtRSAddressChange, ReaderSaved,
                               "Во время записи параметров конфигурации произошла ошибка!" + Retry};
const WriteCommand WiegandWrite{&TParameterPages::Wiegand, &ReaderSession::WriteConnectionParams,
                                &TParameterPages::sePulseWidthChange,
                                QStringLiteral("Параметры конфигурации Wiegand успешно сохранены!"),
                                "Во время записи параметров конфигурации Wiegand произошла ошибка!" + Retry};
const WriteCommand QRWrite{&TParameterPages::QR, &ReaderSession::WriteQRParams,
                           &TParameterPages::cmbRepeatSwipeTimeChange,
                           QStringLiteral("Параметры конфигурации QR-кода успешно сохранены!"),
                           "Во время записи параметров конфигурации QR-кода произошла ошибка!" + Retry};
const WriteCommand CardWrite{&TParameterPages::Card, &ReaderSession::WriteCardParams,
                             &TParameterPages::edtCPUCardDFIDChange,
                             QStringLiteral("Параметры конфигурации карт успешно сохранены!"),
                             "Во время записи параметров конфигурации карт произошла ошибка!" + Retry};

// Without a connection the click does nothing and shows no message.
void runRead(TMainForm& form, const ReadCommand& command) {
    if (!form.Connected())
        return;
    BusyCursor busy;
    ReaderSession& session = form.session();
    bool read = true;
    // The first failing block stops the loop with read false. With SimpleRead, a failed
    // ReadConnectionParams means ReadCardParams never runs and the failure box is shown.
    for (BlockOperation operation : command.reads)
        if (!(read = (session.*operation)(form.QRReader.get(), true)))
            break;
    // The firmware version is read only after every block succeeded; its failure is not a read
    // failure and leaves the stored version as it was.
    if (read && command.firmwareVersion) {
        QString version;
        if (session.ReadFirmwareVersion(version) && form.QRReader)
            form.QRReader->SetFirmwareVersion(version);
    }
    if (!read) {
        // The cursor is restored before the modal error box appears.
        busy.restore();
        ShowError(command.failure, QStringLiteral("Ошибка!"));
        return;
    }
    // The fill takes a snapshot, so the values just read become the baseline that later edits are
    // compared against.
    form.FillControlsFromReader(command.group, true);
    (form.Pages->*command.change)();
}

// The simple page writes a fixed profile around its four controls: direct byte order and start
// byte 0 for EM-Marine readers, reversed order and 8-byte start byte 1 for Mifare readers.
void applySimpleProfile(TQRReader& record, std::uint8_t readerModel) {
    // Traced: with readerModel 1 the three byte orders and the 8-byte start byte all become 1;
    // with 0 they are all 0. Every other field written here is fixed.
    record.FWiegandOutputFormat = 0;
    record.FWiegandWhetherToCheck = 1;
    record.FContentSartbyte = 0;
    record.FContentLength = 8;
    record.FContentOrder = readerModel;
    record.FFourByteCardSartbyte = 0;
    record.FFourByteCardLength = 4;
    record.FFourByteCardOrder = readerModel;
    record.FEightByteCardSartbyte = readerModel;
    record.FEightByteCardLength = 8;
    record.FEightByteCardOrder = readerModel;
}

// The write goes through a fresh record filled only from the page. Fields the page does not show
// stay as a new TQRReader holds them, and the main record is untouched.
void runWrite(TMainForm& form, const WriteCommand& command) {
    if (!form.Connected())
        return;
    const PageDescription& page = form.Pages->*command.page;
    auto record = std::make_unique<TQRReader>();
    bool written = false;
    // Only a conversion error is caught here; any other exception leaves this function.
    try {
        form.Pages->collect(page, *record);
        if (command.page == &TParameterPages::Simple)
            applySimpleProfile(*record, form.QRReader ? form.QRReader->FReaderModel : 0);
        written = (form.session().*command.write)(record.get(), true);
    } catch (const EConvertError& error) {
        // A value that cannot be sent: nothing has reached the reader.
        ShowError(error.message(), QStringLiteral("Ошибка!"));
        // Returns before any send, so no failure box and no snapshot follow the conversion error.
        return;
    }
    if (!written) {
        ShowError(command.failure, QStringLiteral("Ошибка!"));
        return;
    }
    // Only a successful write moves the snapshot, so after a failure the controls still differ
    // from what the reader is known to hold.
    form.Pages->saveSnapshot(page);
    (form.Pages->*command.change)();
    ShowInfo(command.success, QStringLiteral("Информация"));
}
} // namespace

// Each button handler only pairs its click with the matching table entry.
void TMainForm::btnReadConfDev2Click() {
    runRead(*this, SimpleRead);
}
void TMainForm::btnWriteConfDev2Click() {
    runWrite(*this, SimpleWrite);
}
void TMainForm::btnReadConfDevClick() {
    runRead(*this, DeviceRead);
}
void TMainForm::btnWriteConfDevClick() {
    runWrite(*this, DeviceWrite);
}
void TMainForm::btnReadWiegandClick() {
    runRead(*this, WiegandRead);
}
void TMainForm::btnWriteWiegandClick() {
    runWrite(*this, WiegandWrite);
}
void TMainForm::btnReadQRClick() {
    runRead(*this, QRRead);
}
void TMainForm::btnWriteQRClick() {
    runWrite(*this, QRWrite);
}
void TMainForm::btnReadCardClick() {
    runRead(*this, CardRead);
}
void TMainForm::btnWriteCardClick() {
    runWrite(*this, CardWrite);
}
