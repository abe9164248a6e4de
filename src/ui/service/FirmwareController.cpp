#include "service/FirmwareController.h"

#include "base/AppPaths.h"
#include "base/Files.h"
#include "base/ReaderText.h"
#include "base/ScopeExit.h"
#include "context/FirmwareAfterUpdate.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Report.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ShortPath.h"
#include "history/WindowHistory.h"
#include "log/DailyLog.h"
#include "seams/Guarded.h"
#include "seams/WindowShell.h"
#include "service/PageUpdateHost.h"
#include "widgets/BusyCursor.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {
const QString UpdateFileFilter = QStringLiteral("Файлы обновления прошивки|*.bin");

// Waits while the window goes on processing its messages.
void ResponsiveSleep(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TFirmwareController::TFirmwareController(ReaderContext& context, WindowShell& shell, QWidget* content,
                                         QWidget* panel, ReaderPicture* blank)
    : Sleep(ResponsiveSleep), context_(context), shell_(shell), content_(content), panel_(panel),
      blank_(blank) {}

TServicePage& TFirmwareController::view() {
    if (page_)
        return *page_;
    page_ = new TServicePage(content_, panel_, blank_);
    connect(page_->btnSelectUpdateFile, &QPushButton::clicked, this,
            Guarded([this] { btnSelectUpdateFileClick(); }));
    connect(page_->edUpdateFileName, &QLineEdit::textChanged, this,
            Guarded([this] { edUpdateFileNameChange(); }));
    connect(page_->btnUpdateFirmware, &QPushButton::clicked, this,
            Guarded([this] { btnUpdateFirmwareClick(); }));
    connect(page_->btnCancelWait, &QPushButton::clicked, this, [this] { waitCancelRequested_ = true; });
    edUpdateFileNameChange();
    return *page_;
}

QString TFirmwareController::expandedFileName() {
    const QString name = view().edUpdateFileName->text();
    return name.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
}

bool TFirmwareController::IsAcceptedImageFile(const QString& fileName) {
    return FirmwareImageRefusal(fileName).isEmpty();
}

bool TFirmwareController::CancelWaitOnEscape(int Key) {
    if (Key != Qt::Key_Escape || !page_ || page_->btnCancelWait->isHidden())
        return false;
    page_->btnCancelWait->click();
    return true;
}

void TFirmwareController::SetUpdateFileName(const QString& fileName) {
    TServicePage& page = view();
    page.edUpdateFileName->setText(fileName);
    // A long path shows its start, where the folders tell which image it is.
    page.edUpdateFileName->setCursorPosition(0);
}

void TFirmwareController::btnSelectUpdateFileClick() {
    TServicePage& page = view();
    if (context_.OperationRunning())
        return;
    QString folder = AppPaths::firmwareDir();
    if (!QDir(folder).exists())
        folder = AppPaths::programDir();
    const QString chosen = Dialogs::current().openFile({folder, UpdateFileFilter, QString()});
    const QFileInfo file(chosen);
    if (chosen.isEmpty() || !file.isFile() || !IsFirmwareImageName(chosen))
        return;
    SetUpdateFileName(ShortPathName(file.absoluteFilePath()));
    ResetInstruction();
    // A connected reader keeps what the page activation showed.
    if (context_.Connected())
        return;
    BusyCursor busy;
    QString firmwareName;
    if (!context_.ReadFirmwareName(firmwareName))
        return;
    std::uint8_t readerModel = 0;
    std::uint8_t bodyType = 0;
    std::uint8_t hidKeyboard = 0;
    QString version;
    QString modelName;
    ParseFirmwareName(firmwareName, readerModel, bodyType, hidKeyboard, version, modelName);
    page.showVariant(bodyType, hidKeyboard);
    page.lbFirmwareVersion->setText(firmwareName);
}

void TFirmwareController::edUpdateFileNameChange() {
    TServicePage& page = view();
    // A running update keeps its button off, whatever the field shows. A file that cannot be
    // flashed keeps it off too, and the button's tooltip says why.
    QString refusal = QStringLiteral("Выберите файл прошивки");
    if (!page.edUpdateFileName->text().isEmpty()) {
        try {
            refusal = FirmwareImageRefusal(expandedFileName());
        } catch (const std::exception& e) {
            refusal = ErrorText(e); // a file whose size cannot be learnt
        }
    }
    // The whole path, however narrow the window, and the field shows it from its start.
    page.edUpdateFileName->setToolTip(page.edUpdateFileName->text().isEmpty() ? QString()
                                                                              : expandedFileName());
    page.btnUpdateFirmware->setEnabled(!context_.OperationRunning() && refusal.isEmpty());
    page.btnUpdateFirmware->setToolTip(refusal);
}

void TFirmwareController::Activate() {
    TServicePage& page = view();
    const TQRReader* record = context_.QRReader();
    if (context_.Connected() && record) {
        page.lbFirmwareVersion->setText(record->FirmwareVersion());
        page.showVariant(record->BodyType(), record->HIDKeyboard());
    } else {
        page.lbFirmwareVersion->clear();
        page.showVariant(255, 255);
    }
    edUpdateFileNameChange();
}

// The last lines of a failed update tell the technician what to do next; short, so that they
// show whole beside the time stamps.
void TFirmwareController::logWhatToDoNext(bool inBootloader) {
    const QStringList lines =
        inBootloader
            ? QStringList{QStringLiteral("Считыватель остался в режиме обновления."),
                          QStringLiteral("Подключите USB кабель и снова нажмите \"Обновить прошивку\"")}
            : QStringList{QStringLiteral("Считыватель не появился в режиме обновления."),
                          QStringLiteral("Нажмите \"Обновить прошивку\" и переподключите USB кабель")};
    // An update stopped by a daily log it could not write cannot log the advice either; its box
    // names the log.
    try {
        for (const QString& line : lines)
            view().updateLog->add(line, PageUpdateHost::GreyText);
    } catch (const ELogFileError&) {
    }
}

void TFirmwareController::ResetInstruction() {
    if (page_)
        page_->pnlUpdateFirmware->setCurrentWidget(page_->pnlUpdateFirmwareStartPage);
}

void TFirmwareController::ResetFile() {
    if (!page_)
        return;
    page_->edUpdateFileName->clear();
    page_->lbFirmwareVersion->clear();
}

// The waits of an update keep the window responsive: nothing may start another procedure,
// change the file or leave the page meanwhile.
void TFirmwareController::setUpdating(bool updating) {
    TServicePage& page = view();
    page.btnSelectUpdateFile->setEnabled(!updating);
    page.edUpdateFileName->setReadOnly(updating);
    shell_.LockProcedures(updating);
    page.endWait();
    edUpdateFileNameChange();
}

Outcome TFirmwareController::btnUpdateFirmwareClick() {
    if (context_.OperationRunning())
        return Outcome::Quiet(FailureKind::Busy);
    const QString fileName = expandedFileName();
    if (!IsAcceptedImageFile(fileName))
        return Outcome::Quiet(FailureKind::Input);
    // Held from here until the update ends, so that the page's controls stay locked as long as
    // the update runs; the controls come back once it has ended.
    ReaderContext::Operation operation = context_.BeginOperation();

    TServicePage& page = view();
    const bool wasConnected = context_.Connected();
    page.pnlUpdateFirmware->setCurrentWidget(page.pnlUpdateFirmwareShowLog);
    setUpdating(true);
    // Whatever the outcome, even an error.
    ScopeExit finally([this, &page] {
        page.updateLog->flush();
        page.pbmUpdateFirmware->setValue(0);
        setUpdating(false);
    });
    BusyCursor busy;

    waitCancelRequested_ = false;
    PageUpdateHost host(page, Sleep, waitCancelRequested_);
    WindowHistory history(HistoryOperation::Flash, wasConnected ? context_.QRReader() : nullptr);
    history.entry().setFile(fileName);
    Outcome makerMark;
    const Outcome flashed = context_.Flash(std::move(operation), fileName, host, makerMark);
    if (flashed.kind == FailureKind::Busy)
        return flashed;
    const QString success = QStringLiteral("Прошивка считывателя успешно обновлена!");
    if (flashed) {
        history.entry().setFirmwareAfter(FirmwareNameAfterUpdate(context_));
        history.commit(makerMark, nullptr, MessageLines({success, makerMark.text}));
    } else {
        history.commit(flashed, nullptr);
    }
    if (flashed.kind == FailureKind::Reader)
        logWhatToDoNext(host.waitOver());
    // The whole log stands behind the boxes that follow.
    page.updateLog->flush();
    if (flashed) {
        // Keeps the freshly flashed reader admissible; its own boxes report a failure.
        Reported(makerMark);
        ShowInfo(success, QStringLiteral("Информация"));
        shell_.SetDisconnectedState();
        return makerMark;
    }
    Reported(flashed);
    // The reader has left its application (unless the image itself could not be used): a window
    // that was connected must not look it.
    if (wasConnected && flashed.kind != FailureKind::Input)
        shell_.SetDisconnectedStateKeepingService();
    return flashed;
}
