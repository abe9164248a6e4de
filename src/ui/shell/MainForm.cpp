/*
 * Builds the main window: a tab set on the west side with four parameter pages, a service page and
 * a hidden start page, plus a bottom bar for the link status, hints, connect and close. The window
 * owns the reader context and creates the controllers that work on it, giving each one this
 * window, the context and the controllers it needs. Each page builds its controls lazily, through
 * a builder set on its LazyPage. Changes of connection go through showDisconnected and
 * ShowConnectedState, which decide which tabs are visible and enabled. Key presses anywhere in the
 * window pass through an application-wide event filter into FormKeyDown.
 */
#include "shell/MainForm.h"

#include "about/AboutController.h"
#include "configfiles/ConfigFilesController.h"
#include "connect/ConnectController.h"
#include "context/ReaderContext.h"
#include "context/WriteVerification.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "history/HistoryController.h"
#include "maintenance/VersionInfo.h"
#include "modes/ModesController.h"
#include "pages/PagesController.h"
#include "reader/ReaderLink.h"
#include "seams/Guarded.h"
#include "service/FirmwareController.h"
#include "unattended/UnattendedRunController.h"
#include "widgets/ButtonPadding.h"
#include "widgets/ControlGroups.h"
#include "widgets/HeldDrawing.h"
#include "widgets/HorizontalTabStyle.h"
#include "widgets/LazyPage.h"
#include "widgets/LinkIcons.h"
#include "widgets/ReaderPicture.h"
#include "widgets/ScreenRoom.h"
#include "widgets/WrappedLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// This is the title until FormShow calls UpdateCaption, which sets the prefix below, the program's
// file version and a suffix.
const QString CaptionAtCreation = QStringLiteral("Утилита настройки считывателей Kavro-QR");
const QString CaptionPrefix = QStringLiteral("Утилита настройки считывателей Kavro-QR - версия ");
// The side panels give the pages' fields the room they need.
constexpr int PanelWidth = 144;
// Long enough to be read, short enough not to describe an older state of the window.
constexpr int HintMilliseconds = 20000;
// The window's first size, and the least size at which every page shows whole; both give way to
// a smaller screen (or a larger scale), and the pages then scroll instead of clipping.
constexpr QSize FirstSize(920, 600);
constexpr QSize WholePagesSize(900, 585);

// Pages get less room than they need on a small screen: they scroll rather than cut controls off.
QScrollArea* scrolling(QWidget* inside, QWidget* parent) {
    // Because the area is widget-resizable, the inside widget follows the area's size while it
    // can, and scroll bars appear only below the inside's minimum size. The area's name is the
    // inside's name plus "Scroll".
    auto* area = new QScrollArea(parent);
    area->setObjectName(inside->objectName() + "Scroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(inside);
    return area;
}

// Makes the title for a page's left panel: centred, bold and 15% larger than the default font,
// wrapping within the panel's fixed width.
QLabel* panelTitle(const QString& text, QWidget* parent) {
    auto* label = new WrappedLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}
} // namespace

// One page of the page set: the page, its content area and its left panel with the picture.
struct TMainForm::PageFrame {
    // The tab page. LazyPage builds its controls through the builder that is set once the
    // controllers exist.
    LazyPage* page = nullptr;
    // This is where a controller places the page's controls, to the right of the panel, taking the
    // row's spare width.
    QWidget* content = nullptr;
    QWidget* panel = nullptr;
    // The blank picture. The service page adds its variant pictures right after it.
    ReaderPicture* picture = nullptr;
};

// The tabs are created in the order config, device, Wiegand and QR, cards, service, then the
// hidden start page. That order fixes the indexes that switchTab cycles through. The controllers
// come after every widget they take by reference.
TMainForm::TMainForm(std::unique_ptr<ReaderLink> link, QWidget* parent)
    : QWidget(parent), context_(std::make_unique<ReaderContext>(std::move(link))) {
    setObjectName("MainForm");
    context_->SetWriteVerification(WindowVerifiesWrites());
    setWindowTitle(CaptionAtCreation);
    fitToScreen();

    PagerMain = new QTabWidget(this);
    PagerMain->setObjectName("PagerMain");
    PagerMain->setTabPosition(QTabWidget::West);
    PagerMain->setDocumentMode(false);
    InstallHorizontalTabs(PagerMain);

    const PageFrame config = addParameterPage("tsConfig", "Конфигурация", "Конфигурация считывателя", 133);
    const PageFrame device =
        addParameterPage("tsDeviceMain", "Конфигурация", "Конфигурация считывателя", 129);
    const PageFrame wiegand =
        addParameterPage("tsWiegandAndQR", "Настройка Wiegand и QR", "Настройка Wiegand и QR", 130);
    const PageFrame card =
        addParameterPage("tsReadCardSetting", "Настройка карт", "Настройка чтения карт", 131);
    const PageFrame service =
        addParameterPage("tsService", "Обслуживание", "Обновление прошивки считывателя", 132);
    tsConfig = config.page;
    tsDeviceMain = device.page;
    tsWiegandAndQR = wiegand.page;
    tsReadCardSetting = card.page;
    tsService = service.page;
    tsStart = buildStartPage();
    // Added last, so the five pages keep their indexes 0 to 4.
    PagerMain->addTab(tsStart, QString());
    // Hidden from the tab bar, the start page can still be made current with setCurrentWidget.
    PagerMain->setTabVisible(PagerMain->indexOf(tsStart), false);
    // The window opens on the start page; the first page added would be current until then.
    PagerMain->setCurrentWidget(tsStart);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PagerMain, 1);
    layout->addWidget(buildBottomBar());
    // Needs lbLinkStatus, which buildBottomBar has just created.
    showLinkStatus();

    ReaderContext& reader = *context_;
    // The four frames go in the same order in both lists: config, device, Wiegand and QR, cards.
    pages_ = std::make_unique<TPagesController>(
        reader, *this,
        TPagesController::Frames{{config.content, device.content, wiegand.content, card.content},
                                 {config.picture, device.picture, wiegand.picture, card.picture}});
    // Each controller gets only objects built before it. configFiles_ takes pages_; unattended_
    // takes connect_, configFiles_ and firmware_; history_ takes pages_ and configFiles_. This
    // order of creation must therefore be kept.
    connect_ = std::make_unique<TConnectController>(reader, *this, *btnConnect);
    configFiles_ = std::make_unique<TConfigFilesController>(reader, *pages_);
    firmware_ =
        std::make_unique<TFirmwareController>(reader, *this, service.content, service.panel, service.picture);
    modes_ = std::make_unique<TModesController>(reader, *this);
    unattended_ = std::make_unique<TUnattendedRunController>(
        reader, *this, TUnattendedRunController::Actions{*connect_, *configFiles_, *firmware_}, this);
    about_ = std::make_unique<TAboutController>(reader, *this);
    history_ = std::make_unique<THistoryController>(reader, *pages_, *configFiles_, this);

    // A page's controls are built as it first comes to front, unless a feature needed them sooner.
    for (const PageFrame* frame : {&config, &device, &wiegand, &card})
        frame->page->setBuilder([this] { pages_->view(); });
    // The service page's controls come from the firmware controller instead.
    service.page->setBuilder([this] { firmware_->view(); });

    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    // The pages controller is the connection's context, so the slot stops running once that
    // controller is destroyed. The service page goes to the firmware controller, and every other
    // page, the start page included, goes to the pages controller.
    connect(PagerMain, &QTabWidget::currentChanged, pages_.get(), Guarded([this] {
                if (CurrentPage() == Page::Service)
                    firmware_->Activate();
                else
                    pages_->PagerMainChange();
            }));

    // Key combinations work on every page: the window sees key presses first.
    qApp->installEventFilter(this);
}

// The filter is removed first, so no key press reaches FormKeyDown while the controllers it calls
// are being destroyed.
TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    // The controllers go before the pages: a page shown while the window is taken apart builds nothing.
    for (LazyPage* page : findChildren<LazyPage*>())
        page->setBuilder(nullptr);
}

bool TMainForm::Connected() const {
    return context_->Connected();
}

const TQRReader* TMainForm::QRReader() const {
    return context_->QRReader();
}

TModeView TMainForm::DeveloperMode() const {
    return context_->DeveloperMode();
}

QString TMainForm::DefConfDir() const {
    return ReaderContext::DefConfDir();
}

int TMainForm::countConnections() const {
    return context_->countConnections();
}

// Builds the nesting page, scroll area, whole, then a row of the fixed-width panel (title, blank
// picture, stretch) and the content area. It then adds the page as a tab with the caption and
// returns the pieces. The title is shown in the panel and the caption on the tab.
TMainForm::PageFrame TMainForm::addParameterPage(const QString& name, const QString& caption,
                                                 const QString& title, int tag) {
    PageFrame frame;
    frame.page = new LazyPage;
    frame.page->setObjectName(name);
    frame.page->setProperty("tag", tag);
    // Has no parent until scrolling makes it the scroll area's widget.
    auto* whole = new QWidget;
    whole->setObjectName(name + "Whole");
    auto* pageLayout = new QVBoxLayout(frame.page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scrolling(whole, frame.page));
    auto* row = new QHBoxLayout(whole);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);

    frame.panel = new QWidget(whole);
    frame.panel->setObjectName(name + "Panel");
    frame.panel->setFixedWidth(PanelWidth);
    auto* panelLayout = new QVBoxLayout(frame.panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(panelTitle(title, frame.panel));
    frame.picture = new ReaderPicture(ReaderPicture::Variant::Blank, frame.panel);
    frame.picture->setObjectName(name + "Picture");
    panelLayout->addWidget(frame.picture);
    // Keeps the title and the picture at the top of the panel.
    panelLayout->addStretch(1);
    row->addWidget(frame.panel);

    frame.content = new QWidget(whole);
    frame.content->setObjectName(name + "Content");
    row->addWidget(frame.content, 1);

    PagerMain->addTab(frame.page, caption);
    return frame;
}

// Builds the start page: the heading, the program line that FormShow fills, and pictures of two
// variants. The returned scroll area, named tsStart, becomes the tab; the page inside it is named
// tsStartWhole.
QWidget* TMainForm::buildStartPage() {
    auto* page = new QWidget;
    page->setObjectName("tsStartWhole");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 24, 12, 24);

    auto* heading = new QLabel(QStringLiteral("Считыватели серии Kavro-QR"), page);
    heading->setObjectName("lbStartHeading");
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    lbProgramLine = new WrappedLabel(QString(), page);
    lbProgramLine->setObjectName("lbProgramLine");
    lbProgramLine->setAlignment(Qt::AlignCenter);
    // The four model names stay on one line beside the wider developer tabs too.
    QFont lineFont = lbProgramLine->font();
    lineFont.setPointSizeF(lineFont.pointSizeF() * 0.92);
    lbProgramLine->setFont(lineFont);
    layout->addWidget(lbProgramLine);

    auto* pictures = new QHBoxLayout;
    pictures->addStretch(1);
    for (auto variant : {ReaderPicture::Variant::V, ReaderPicture::Variant::HK}) {
        auto* picture = new ReaderPicture(variant, page);
        // V is drawn at 150x260 and HK at 300x190, and each is followed by 30 px of spacing.
        picture->setFixedSize(variant == ReaderPicture::Variant::V ? QSize(150, 260) : QSize(300, 190));
        pictures->addWidget(picture, 0, Qt::AlignVCenter);
        pictures->addSpacing(30);
    }
    pictures->addStretch(1);
    // A stretch of 1 above and 2 below places the pictures a third of the way down the free
    // height.
    layout->addStretch(1);
    layout->addLayout(pictures);
    layout->addStretch(2);
    // No parent here: addTab in the constructor takes the area as the tab's page.
    QScrollArea* start = scrolling(page, nullptr);
    start->setObjectName("tsStart");
    return start;
}

void TMainForm::fitToScreen() {
    // boundedTo keeps the smaller value of each dimension: with a room of 1280x560, the least size
    // becomes 900x560 and the first size 920x560.
    const QSize room = ScreenRoom(*this);
    setMinimumSize(WholePagesSize.boundedTo(room));
    resize(FirstSize.boundedTo(room));
}

QWidget* TMainForm::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    lbLinkStatus = new QLabel(bar);
    lbLinkStatus->setObjectName("lbLinkStatus");
    lbLinkStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(lbLinkStatus);
    row->addSpacing(12);
    lbHint = new WrappedLabel(QString(), bar);
    lbHint->setObjectName("lbHint");
    lbHint->setAccessibleName(QStringLiteral("Подсказка"));
    row->addWidget(lbHint, 1);
    // Single-shot, so the hint clears once, HintMilliseconds after the timer was last started.
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    hintTimer_->setInterval(HintMilliseconds);
    connect(hintTimer_, &QTimer::timeout, lbHint, &QLabel::clear);
    btnConnect = new QPushButton(ConnectIcon(), QStringLiteral("Подключиться"), bar);
    btnConnect->setObjectName("btnConnect");
    PadButtonText(btnConnect, 140);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), bar);
    btnClose->setObjectName("btnClose");
    PadButtonText(btnClose, 140);
    row->addWidget(btnConnect);
    row->addWidget(btnClose);
    return bar;
}

// The virtual reader never passes for a real one; a missing library is named before any connect.
void TMainForm::showLinkStatus() {
    // The virtual reader is checked first, so it is the one named even when a library failure is
    // reported too.
    const QString failure = context_->LinkLibraryFailure();
    if (context_->VirtualReader()) {
        lbLinkStatus->setText(QStringLiteral("Связь: ") + ReaderLink::VirtualReaderText);
        lbLinkStatus->setToolTip(QStringLiteral("Программа работает с виртуальным считывателем, а не с "
                                                "настоящим: записанное в него остаётся только на этом "
                                                "компьютере."));
    } else if (!failure.isEmpty()) {
        lbLinkStatus->setText(QStringLiteral("Библиотека связи не найдена"));
        // The tooltip takes its line breaks as \n, so a failure text containing \r\n ends up with
        // two \n there.
        lbLinkStatus->setToolTip(QString(failure).replace(u'\r', u'\n'));
    }
    // On a real reader whose library was found, neither case sets any text, and the label is then
    // hidden.
    lbLinkStatus->setVisible(!lbLinkStatus->text().isEmpty());
    // Drawn in the colour of a warning, so that a glance at the bar tells it.
    QPalette palette = lbLinkStatus->palette();
    palette.setColor(QPalette::WindowText, QColor(170, 60, 0));
    lbLinkStatus->setPalette(palette);
    QFont font = lbLinkStatus->font();
    font.setBold(true);
    lbLinkStatus->setFont(font);
}

// Each call restarts the timer, so a new hint stays for its full time even if an older one was
// still showing.
void TMainForm::ShowHint(const QString& text) {
    lbHint->setText(text);
    hintTimer_->start();
}

QString TMainForm::ProgramFileVersion() {
    return VersionInfo::OfProgram().FileVersion;
}

// shown_ limits FormShow to the first show; a window that is hidden and shown again keeps its
// state.
void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    RunGuarded([this] { FormShow(); });
}

void TMainForm::FormShow() {
    // Starts from the disconnected state, with the start page in front and the service page reset,
    // before the command line can start an unattended run.
    SetDisconnectedState();
    unattended_->ChooseCommandLineRun();
    UpdateCaption(QString());
    lbProgramLine->setText(
        QStringLiteral("Утилита настройки бесконтактных считывателей «Kavro-QR-VE», «Kavro-QR-VM», "
                       "«Kavro-QR-HE», «Kavro-QR-HM».\r\nверсия: ") +
        ProgramFileVersion());
    // The service tab is hidden here; SetDisconnectedState above leaves its visibility alone.
    SetControlProperty(tsService, QStringLiteral("TabVisible"), false);
}

void TMainForm::UpdateCaption(const QString& suffix) {
    setWindowTitle(CaptionPrefix + ProgramFileVersion() + suffix);
}

// The return after the switch covers values outside the enum.
QWidget* TMainForm::pageWidget(Page page) const {
    switch (page) {
    case Page::Start:
        return tsStart;
    case Page::Config:
        return tsConfig;
    case Page::DeviceMain:
        return tsDeviceMain;
    case Page::WiegandAndQR:
        return tsWiegandAndQR;
    case Page::ReadCardSetting:
        return tsReadCardSetting;
    case Page::Service:
        return tsService;
    }
    return tsStart;
}

// Any current widget that is not one of the five pages, the start page included, counts as Start.
WindowShell::Page TMainForm::CurrentPage() const {
    for (Page page :
         {Page::Config, Page::DeviceMain, Page::WiegandAndQR, Page::ReadCardSetting, Page::Service})
        if (PagerMain->currentWidget() == pageWidget(page))
            return page;
    return Page::Start;
}

void TMainForm::SetCurrentPage(Page page) {
    PagerMain->setCurrentWidget(pageWidget(page));
}

bool TMainForm::TabVisible(Page page) const {
    return PagerMain->isTabVisible(PagerMain->indexOf(pageWidget(page)));
}

bool TMainForm::TabEnabled(Page page) const {
    return PagerMain->isTabEnabled(PagerMain->indexOf(pageWidget(page)));
}

void TMainForm::SetTabVisible(Page page, bool visible) {
    SetControlProperty(pageWidget(page), QStringLiteral("TabVisible"), visible);
}

void TMainForm::SetDisconnectedState() {
    showDisconnected(true);
}

void TMainForm::SetDisconnectedStateKeepingService() {
    showDisconnected(false);
}

// Disconnects first, then sets the tabs for the mode. In developer mode tsConfig is hidden and the
// device, card and Wiegand tabs are shown; otherwise the reverse. All four parameter tabs end up
// disabled. With resetService false, the service page stays as it was and is only activated again,
// keeping its instruction and file.
void TMainForm::showDisconnected(bool resetService) {
    context_->Disconnect();
    // The page set is drawn once, as the steps leave it.
    const HeldDrawing drawnOnce(*PagerMain);
    btnConnect->setText(QStringLiteral("Подключиться"));
    btnConnect->setIcon(ConnectIcon());
    const bool developer = DeveloperMode() == modeDeveloper;
    SetControlsFlag({tsConfig}, !developer, QStringLiteral("TabVisible"));
    SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, developer,
                    QStringLiteral("TabVisible"));
    // The start page comes to front before the tabs are disabled: disabling the page in front
    // would bring up the next one on the way.
    if (resetService)
        PagerMain->setCurrentWidget(tsStart);
    ClearControlsFlag({tsConfig, tsDeviceMain, tsReadCardSetting, tsWiegandAndQR},
                      QStringLiteral("TabEnabled"));
    if (resetService)
        firmware_->ResetInstruction();
    pages_->ResetPages();
    if (resetService)
        firmware_->ResetFile();
    else
        firmware_->Activate();
}

// The tabs are enabled before they are made visible. The first page of the mode then comes to
// front: tsDeviceMain for the developer and tsConfig otherwise.
void TMainForm::ShowConnectedState() {
    // The page set is drawn once, with the page the steps end on.
    const HeldDrawing drawnOnce(*PagerMain);
    // The page activation below shows the picture of the connected reader.
    pages_->showPictures(ReaderPicture::Variant::Blank);
    const bool developer = DeveloperMode() == modeDeveloper;
    QWidget* first = developer ? tsDeviceMain : tsConfig;
    if (developer) {
        SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, true,
                        QStringLiteral("TabEnabled"));
        ClearControlsFlag({tsConfig}, QStringLiteral("TabVisible"));
        SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, true,
                        QStringLiteral("TabVisible"));
    } else {
        SetControlsFlag({tsConfig}, true, QStringLiteral("TabEnabled"));
        SetControlsFlag({tsConfig}, true, QStringLiteral("TabVisible"));
        ClearControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, QStringLiteral("TabVisible"));
    }
    // Setting the widget that is already current emits no currentChanged, so in that case the page
    // activation is called directly.
    const bool alreadyActive = PagerMain->currentWidget() == first;
    PagerMain->setCurrentWidget(first);
    if (alreadyActive)
        pages_->PagerMainChange();
    btnConnect->setText(QStringLiteral("Отключиться"));
    btnConnect->setIcon(DisconnectIcon());
}

void TMainForm::FillControlsFromReader(BlockGroup Group, bool TakeSnapshot) {
    pages_->FillControlsFromReader(Group, TakeSnapshot);
}

// Only the connect and close buttons and the tab bar are locked, so no other page can be chosen
// during a procedure. The page contents are not touched here.
void TMainForm::LockProcedures(bool locked) {
    btnConnect->setEnabled(!locked);
    btnClose->setEnabled(!locked);
    PagerMain->tabBar()->setEnabled(!locked);
}

void TMainForm::SetConnectEnabled(bool enabled) {
    btnConnect->setEnabled(enabled);
}

// Goes through closeEvent just as the close button does, so the same checks apply.
void TMainForm::CloseWindow() {
    close();
}

void TMainForm::btnCloseClick() {
    close();
}

// Without a connection the window closes without asking; otherwise only a Yes answer lets it
// close.
bool TMainForm::FormCloseQuery() {
    if (!Connected())
        return true;
    return AskUser(QStringLiteral("Завершить работу программы?"), QStringLiteral("Утилита настройки"),
                   MsgStyle::AskQuestion) == MsgResult::Yes;
}

// The question is asked only when no operation is running.
void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing in the middle of an update would leave the reader half written.
    bool mayClose = !context_->OperationRunning();
    if (mayClose)
        RunGuarded([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// Ctrl+Tab and Ctrl+PageDown step forward; Ctrl+Shift+Tab, Ctrl+Backtab and Ctrl+PageUp step back.
// Any other key returns false, so the next handler in FormKeyDown can take it.
bool TMainForm::switchTab(int Key, Qt::KeyboardModifiers Shift) {
    const bool control = Shift.testFlag(Qt::ControlModifier);
    int step = 0;
    if (control && Key == Qt::Key_Tab)
        step = Shift.testFlag(Qt::ShiftModifier) ? -1 : 1;
    else if (control && Key == Qt::Key_Backtab)
        step = -1;
    else if (control && Key == Qt::Key_PageDown)
        step = 1;
    else if (control && Key == Qt::Key_PageUp)
        step = -1;
    if (step == 0)
        return false;
    // During an operation the combination is used up, but the page stays as it is.
    if (context_->OperationRunning())
        return true;
    const int count = PagerMain->count();
    for (int i = 1; i < count; ++i) {
        // Adding count*i keeps the sum from going negative on a backward step: with 6 tabs, index
        // 0 and a step of -1, i=1 gives (0-1+6)%6=5 and i=2 gives (0-2+12)%6=4. Hidden and
        // disabled tabs are skipped. If no other tab qualifies, the page stays and the key still
        // counts as used.
        const int index = (PagerMain->currentIndex() + step * i + count * i) % count;
        if (PagerMain->isTabVisible(index) && PagerMain->isTabEnabled(index)) {
            PagerMain->setCurrentIndex(index);
            break;
        }
    }
    return true;
}

// The first handler that uses the key stops the rest. Tab switching comes first, then the modes,
// then Escape for the firmware wait, then F1.
bool TMainForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    if (switchTab(Key, Shift))
        return true;
    if (modes_->FormKeyDown(Key, Shift))
        return true;
    if (firmware_->CancelWaitOnEscape(Key))
        return true;
    return about_->showAboutOnF1(Key);
}

// Only key presses sent to widgets in this window are taken; the keys of another window, such as a
// dialog, pass on untouched. Returning true keeps the key from reaching its widget.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // An error inside a combination counts as used, so the key does not run it twice.
            bool used = true;
            RunGuarded([&] { used = FormKeyDown(key->key(), key->modifiers()); });
            return used;
        }
    }
    return QWidget::eventFilter(watched, event);
}
