/*
 * Drives the parameter pages from the reader context. Button clicks become ReadCommand or
 * WriteCommand values run by runRead and runWrite, which call the context, refill or collect the
 * controls and report through message boxes and window history. The TParameterPages object is
 * built lazily by view(), and fill, the page switch and both commands reach the controls only
 * through it. A read fills with a fresh snapshot, so its write button goes disabled. A successful
 * write snapshots the page so it becomes the new baseline.
 */
#include "pages/PagesController.h"

#include "base/AppError.h"
#include "context/WrittenBlocks.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Report.h"
#include "history/WindowHistory.h"
#include "seams/Guarded.h"
#include "widgets/BusyCursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
using ChangeHandler = void (TParameterPages::*)();

// Appended to every read and write failure text below.
const QString Retry = QStringLiteral("\rПроверьте подключение считывателя и повторите попытку.");
const QString ConfigurationReadFailure = "Во время чтения параметров конфигурации произошла ошибка!" + Retry;
const QString ReaderSaved = QStringLiteral("Параметры конфигурации считывателя успешно сохранены!");

// The simple page writes a fixed profile around its four controls: direct byte order and start
// byte 0 for EM-Marine readers, reversed order and 8-byte start byte 1 for Mifare readers.
void applySimpleProfile(TQRReader& record, std::uint8_t readerModel) {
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
} // namespace

// What a read button needs: the block group to read, the page handler run after filling, and the
// failure text.
struct TPagesController::ReadCommand {
    BlockGroup group;
    ChangeHandler change;
    QString failure;
};

// What a write button needs: a member pointer to the page description whose controls are
// collected, the handler run after success, and both texts.
struct TPagesController::WriteCommand {
    PageDescription TParameterPages::*page;
    ChangeHandler change;
    QString success;
    QString failure;
};

TPagesController::TPagesController(ReaderContext& context, WindowShell& shell, const Frames& frames)
    : context_(context), shell_(shell), frames_(frames) {}

// Later calls return the existing object, so the buttons are connected and pagesBuilt is emitted
// only on the first call.
TParameterPages& TPagesController::view() {
    if (Pages)
        return *Pages;
    // The lists are built for the mode in force, as the disconnected state would rebuild them.
    Pages = std::make_unique<TParameterPages>(nullptr, frames_.contents, context_.DeveloperMode());
    // Ten buttons, a read and a write for each of the five groups, mapped to this controller's
    // click handlers.
    const std::pair<QPushButton*, void (TPagesController::*)()> commands[] = {
        {Pages->btnReadConfDev2, &TPagesController::btnReadConfDev2Click},
        {Pages->btnWriteConfDev2, &TPagesController::btnWriteConfDev2Click},
        {Pages->btnReadConfDev, &TPagesController::btnReadConfDevClick},
        {Pages->btnWriteConfDev, &TPagesController::btnWriteConfDevClick},
        {Pages->btnReadWiegand, &TPagesController::btnReadWiegandClick},
        {Pages->btnWriteWiegand, &TPagesController::btnWriteWiegandClick},
        {Pages->btnReadQR, &TPagesController::btnReadQRClick},
        {Pages->btnWriteQR, &TPagesController::btnWriteQRClick},
        {Pages->btnReadCard, &TPagesController::btnReadCardClick},
        {Pages->btnWriteCard, &TPagesController::btnWriteCardClick},
    };
    // Every handler goes through Guarded, which wraps the member call.
    for (const auto& command : commands)
        connect(command.first, &QPushButton::clicked, this,
                Guarded([this, handler = command.second] { (this->*handler)(); }));
    emit pagesBuilt();
    return *Pages;
}

void TPagesController::ResetPages() {
    // Pages not built yet will be built in this state.
    if (Pages) {
        // Coded lists are refilled and left with no selection until the next fill.
        Pages->rebuildCodedLists(context_.DeveloperMode());
        Pages->forgetDeviceSnapshots();
    }
    // Runs whether or not the pages exist, so the pictures go blank even before the first build.
    showPictures(ReaderPicture::Variant::Blank);
}

void TPagesController::showPictures(ReaderPicture::Variant variant) {
    // The service page chooses its own pictures.
    for (ReaderPicture* picture : frames_.pictures)
        picture->setVariant(variant);
}

// Without a main record nothing is filled and the pages are not built.
void TPagesController::FillControlsFromReader(BlockGroup Group, bool TakeSnapshot) {
    if (const TQRReader* record = context_.QRReader())
        fill(Group, *record, TakeSnapshot);
}

// No snapshot is taken, so each write button is enabled where the file differs from what was last
// read or written.
void TPagesController::FillControlsFrom(const TQRReader& record) {
    fill(BlockGroup::All, record, false);
}

void TPagesController::fill(BlockGroup Group, const TQRReader& record, bool TakeSnapshot) {
    TParameterPages& pages = view();
    for (PageDescription* page : {&pages.Device, &pages.Wiegand, &pages.QR, &pages.Card, &pages.Simple}) {
        // A page is of the mode when it is the simple page and the mode is modeSimple, or neither:
        // in modeSimple only Simple is filled, in any other mode only the other four.
        const bool ofMode = (page->group == BlockGroup::Simple) == (context_.DeveloperMode() == modeSimple);
        if (!ofMode || (Group != BlockGroup::All && Group != page->group))
            continue;
        pages.fill(*page, record);
        // A snapshot taken right after filling equals what the controls show, so trackChanges
        // below disables that page's write button.
        if (TakeSnapshot)
            pages.saveSnapshot(*page);
        // Filling fires the change events against the old snapshot; the write button follows
        // what the group shows now, on the pages not in front as well.
        pages.trackChanges(*page);
    }
}

void TPagesController::edtRSAddressChange() {
    view().edtRSAddressChange();
}

void TPagesController::PagerMainChange() {
    using Page = WindowShell::Page;
    const Page page = shell_.CurrentPage();
    // The service page runs its own activation; the start page has nothing to refresh.
    if (page == Page::Start || page == Page::Service)
        return;
    // When disconnected the record is treated as absent even if the context still holds one.
    const TQRReader* record = context_.Connected() ? context_.QRReader() : nullptr;
    // Only the Config page goes on without a record, through the default branch with a blank
    // picture.
    if (!record && page != Page::Config)
        return;
    TParameterPages& pages = view();
    // Index into frames_.pictures; the default branch keeps 0.
    std::size_t picture = 0;
    switch (page) {
    case Page::DeviceMain:
        pages.edtRSAddressChange();
        picture = 1;
        break;
    case Page::WiegandAndQR:
        pages.sePulseWidthChange();
        pages.cmbRepeatSwipeTimeChange();
        picture = 2;
        break;
    case Page::ReadCardSetting:
        pages.edtCPUCardDFIDChange();
        picture = 3;
        break;
    default: {
        // Shown before the comparison, so that a list the reader lacks is never compared.
        const bool keypad = record && record->FHIDKeyboard == 1;
        pages.lbKeyLght2->setVisible(keypad);
        pages.cmbKeyLght2->setVisible(keypad);
        pages.cmbWiegandFormat2Change();
        break;
    }
    }
    // at() keeps the index within the four pictures.
    frames_.pictures.at(picture)->setVariant(
        record ? ReaderPicture::variantOf(record->FBodyType, record->FHIDKeyboard)
               : ReaderPicture::Variant::Blank);
}

void TPagesController::runRead(const ReadCommand& command) {
    // A click while disconnected does nothing, with no message.
    if (!context_.Connected())
        return;
    // The busy cursor lasts until this method returns.
    BusyCursor busy;
    const Outcome read = context_.Read(command.group);
    // A busy context is ignored without any message or fill.
    if (read.kind == FailureKind::Busy)
        return;
    if (!read) {
        ShowError(command.failure, QStringLiteral("Ошибка!"));
        return;
    }
    // The firmware name read here is discarded; its failure is not reported.
    if (command.group == BlockGroup::Simple) {
        // The simple page also renews the firmware name and what it derives; quietly.
        QString version;
        context_.ReadFirmwareName(version);
    }
    // The fill takes a snapshot, then the command's handler runs on the refreshed controls.
    FillControlsFromReader(command.group, true);
    (view().*command.change)();
}

void TPagesController::runWrite(const WriteCommand& command) {
    // A write is refused while another operation runs, again without a message.
    if (!context_.Connected() || context_.OperationRunning())
        return;
    TParameterPages& pages = view();
    const PageDescription& page = pages.*command.page;
    // A fresh record: only the fields bound on this page are collected into it before the write.
    TQRReader record;
    Outcome written;
    WrittenBlocks blocks;
    // The history entry starts from the main record as it is before the write; it may be null.
    WindowHistory history(HistoryOperation::Write, context_.QRReader());
    try {
        // collect may throw before anything reaches the reader, leaving the main record and
        // snapshots as they were.
        pages.collect(page, record);
        if (command.page == &TParameterPages::Simple)
            applySimpleProfile(record, context_.QRReader() ? context_.QRReader()->FReaderModel : 0);
        written = context_.Write(page.group, record, &blocks);
    } catch (const EConvertError& error) {
        // A value that cannot be sent: nothing has reached the reader.
        ShowError(error.message(), QStringLiteral("Ошибка!"));
        return;
    }
    // A busy context ends the write without a history commit or a message.
    if (written.kind == FailureKind::Busy)
        return;
    // The main record holds what the reader took: the write's changes are what it changed.
    if (context_.QRReader())
        history.setChanges(*context_.QRReader());
    // For example two blocks written and one not gives 3 > 1, so the failure lists blocks; a
    // single-block failure shows no block list.
    const bool severalBlocks = blocks.written.size() + blocks.notWritten.size() > 1;
    const QString details = !written && severalBlocks ? WrittenBlocksText(blocks) : QString();
    // The history text is the success text, or the failure reason, the command's failure text and
    // any block list, one per line.
    history.commit(written, context_.QRReader(),
                   written ? command.success : MessageLines({written.text, command.failure, details}));
    if (!written) {
        // A write the reader took but holds otherwise is told by the values that differ.
        if (written.kind == FailureKind::Verification)
            Reported(written);
        else
            ShowError(command.failure, QStringLiteral("Ошибка!"), details);
        return;
    }
    // Only a successful write moves the snapshot, so a failed write keeps the write button enabled
    // for a retry.
    pages.saveSnapshot(page);
    (pages.*command.change)();
    ShowInfo(command.success, QStringLiteral("Информация"));
}

// Each pair of click handlers differs only in the group, the handler run afterwards and the texts;
// the simple page's write also applies the fixed profile.
void TPagesController::btnReadConfDev2Click() {
    runRead({BlockGroup::Simple, &TParameterPages::cmbWiegandFormat2Change, ConfigurationReadFailure});
}

void TPagesController::btnWriteConfDev2Click() {
    runWrite({&TParameterPages::Simple, &TParameterPages::cmbWiegandFormat2Change, ReaderSaved,
              "Во время записи параметров произошла ошибка!" + Retry});
}

void TPagesController::btnReadConfDevClick() {
    runRead({BlockGroup::Device, &TParameterPages::edtRSAddressChange, ConfigurationReadFailure});
}

void TPagesController::btnWriteConfDevClick() {
    runWrite({&TParameterPages::Device, &TParameterPages::edtRSAddressChange, ReaderSaved,
              "Во время записи параметров конфигурации произошла ошибка!" + Retry});
}

void TPagesController::btnReadWiegandClick() {
    runRead({BlockGroup::Wiegand, &TParameterPages::sePulseWidthChange,
             "Во время чтения параметров конфигурации Wiegand произошла ошибка!" + Retry});
}

void TPagesController::btnWriteWiegandClick() {
    runWrite({&TParameterPages::Wiegand, &TParameterPages::sePulseWidthChange,
              QStringLiteral("Параметры конфигурации Wiegand успешно сохранены!"),
              "Во время записи параметров конфигурации Wiegand произошла ошибка!" + Retry});
}

void TPagesController::btnReadQRClick() {
    runRead({BlockGroup::QR, &TParameterPages::cmbRepeatSwipeTimeChange,
             "Во время чтения параметров конфигурации QR-кода произошла ошибка!" + Retry});
}

void TPagesController::btnWriteQRClick() {
    runWrite({&TParameterPages::QR, &TParameterPages::cmbRepeatSwipeTimeChange,
              QStringLiteral("Параметры конфигурации QR-кода успешно сохранены!"),
              "Во время записи параметров конфигурации QR-кода произошла ошибка!" + Retry});
}

void TPagesController::btnReadCardClick() {
    runRead({BlockGroup::Card, &TParameterPages::edtCPUCardDFIDChange,
             "Во время чтения параметров конфигурации карт произошла ошибка!" + Retry});
}

void TPagesController::btnWriteCardClick() {
    runWrite({&TParameterPages::Card, &TParameterPages::edtCPUCardDFIDChange,
              QStringLiteral("Параметры конфигурации карт успешно сохранены!"),
              "Во время записи параметров конфигурации карт произошла ошибка!" + Retry});
}
