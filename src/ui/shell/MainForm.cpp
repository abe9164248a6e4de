#include "shell/MainForm.h"

#include "base/AppPaths.h"
#include "dialogs/Dialogs.h"
#include "dialogs/MessageBoxes.h"
#include "maintenance/VersionInfo.h"
#include "reader/ReaderLink.h"
#include "shell/Guarded.h"
#include "widgets/ControlGroups.h"
#include "widgets/ReaderPicture.h"

#include <BuildConfig.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString CaptionAtCreation = QStringLiteral("Утилита настройки считывателей Kavro-QR");
const QString CaptionPrefix = QStringLiteral("Утилита настройки считывателей Kavro-QR - версия ");

QLabel* panelTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}
} // namespace

TMainForm::TMainForm(std::unique_ptr<ReaderLink> link, QWidget* parent)
    : QWidget(parent), link_(std::move(link)), session_(*link_) {
    setObjectName("MainForm");
    setWindowTitle(CaptionAtCreation);
    resize(920, 600);
    setMinimumSize(900, 585);

    PagerMain = new QTabWidget(this);
    PagerMain->setObjectName("PagerMain");
    PagerMain->setTabPosition(QTabWidget::West);
    PagerMain->setDocumentMode(false);

    tsConfig = addParameterPage("tsConfig", "Конфигурация", "Конфигурация считывателя", 133);
    tsDeviceMain = addParameterPage("tsDeviceMain", "Конфигурация", "Конфигурация считывателя", 129);
    tsWiegandAndQR =
        addParameterPage("tsWiegandAndQR", "Настройка Wiegand и QR", "Настройка Wiegand и QR", 130);
    tsReadCardSetting = addParameterPage("tsReadCardSetting", "Настройка карт", "Настройка чтения карт", 131);
    tsService = addParameterPage("tsService", "Обслуживание", "Обновление прошивки считывателя", 132);
    tsStart = buildStartPage();
    PagerMain->addTab(tsStart, QString());
    PagerMain->setTabVisible(PagerMain->indexOf(tsStart), false);

    tmrRunParam = new QTimer(this);
    tmrRunParam->setObjectName("tmrRunParam");
    tmrRunParam->setInterval(500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PagerMain, 1);
    layout->addWidget(buildBottomBar());

    buildParameterPages();
    buildServicePage();
    connectConfigFileCommands();
    connect(btnConnect, &QPushButton::clicked, this, Guarded([this] { btnConnectClick(); }));
    connect(tmrRunParam, &QTimer::timeout, this, Guarded([this] { tmrRunParamTimer(); }));
    connect(PagerMain, &QTabWidget::currentChanged, this, Guarded([this] { PagerMainChange(); }));

    // Key combinations work on every page: the window sees key presses first.
    qApp->installEventFilter(this);
    FormCreate();
}

TMainForm::~TMainForm() = default;

QWidget* TMainForm::addParameterPage(const QString& name, const QString& caption, const QString& title,
                                     int tag) {
    auto* page = new QWidget;
    page->setObjectName(name);
    page->setProperty("tag", tag);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);

    auto* panel = new QWidget(page);
    panel->setObjectName(name + "Panel");
    panel->setFixedWidth(170);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(panelTitle(title, panel));
    auto* picture = new ReaderPicture(ReaderPicture::Variant::Blank, panel);
    picture->setObjectName(name + "Picture");
    panelLayout->addWidget(picture);
    panelLayout->addStretch(1);
    row->addWidget(panel);

    auto* content = new QWidget(page);
    content->setObjectName(name + "Content");
    row->addWidget(content, 1);

    PagerMain->addTab(page, caption);
    return page;
}

QWidget* TMainForm::buildStartPage() {
    auto* page = new QWidget;
    page->setObjectName("tsStart");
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

    lbProgramLine = new QLabel(page);
    lbProgramLine->setObjectName("lbProgramLine");
    lbProgramLine->setAlignment(Qt::AlignCenter);
    lbProgramLine->setWordWrap(true);
    // The four model names stay on one line beside the wider developer tabs too.
    QFont lineFont = lbProgramLine->font();
    lineFont.setPointSizeF(lineFont.pointSizeF() * 0.92);
    lbProgramLine->setFont(lineFont);
    layout->addWidget(lbProgramLine);

    auto* pictures = new QHBoxLayout;
    pictures->addStretch(1);
    for (auto variant : {ReaderPicture::Variant::V, ReaderPicture::Variant::HK}) {
        auto* picture = new ReaderPicture(variant, page);
        picture->setFixedSize(variant == ReaderPicture::Variant::V ? QSize(150, 260) : QSize(300, 190));
        pictures->addWidget(picture, 0, Qt::AlignVCenter);
        pictures->addSpacing(30);
    }
    pictures->addStretch(1);
    layout->addStretch(1);
    layout->addLayout(pictures);
    layout->addStretch(2);
    return page;
}

QWidget* TMainForm::buildBottomBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    btnConnect = new QPushButton(QStringLiteral("Подключиться"), bar);
    btnConnect->setObjectName("btnConnect");
    btnConnect->setMinimumWidth(140);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), bar);
    btnClose->setObjectName("btnClose");
    btnClose->setMinimumWidth(140);
    row->addWidget(btnConnect);
    row->addWidget(btnClose);
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    return bar;
}

QString TMainForm::ProgramFileVersion() {
    return VersionInfo::OfProgram().FileVersion;
}

void TMainForm::FormCreate() {
    countConnections = 0;
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    RunGuarded([this] { FormShow(); });
}

void TMainForm::FormShow() {
    SetDisconnectedState();
    ChooseCommandLineRun();
    UpdateCaption(QString());
    lbProgramLine->setText(
        QStringLiteral("Утилита настройки бесконтактных считывателей «Kavro-QR-VE», «Kavro-QR-VM», "
                       "«Kavro-QR-HE», «Kavro-QR-HM».\r\nверсия: ") +
        ProgramFileVersion());
    SetControlProperty(tsService, QStringLiteral("TabVisible"), false);
}

void TMainForm::UpdateCaption(const QString& suffix) {
    setWindowTitle(CaptionPrefix + ProgramFileVersion() + suffix);
}

void TMainForm::SetDisconnectedState() {
    session_.CloseReaderLink();
    btnConnect->setText(QStringLiteral("Подключиться"));
    const bool developer = FDeveloperMode == modeDeveloper;
    SetControlsFlag({tsConfig}, !developer, QStringLiteral("TabVisible"));
    SetControlsFlag({tsDeviceMain, tsReadCardSetting, tsWiegandAndQR}, developer,
                    QStringLiteral("TabVisible"));
    ClearControlsFlag({tsConfig, tsDeviceMain, tsReadCardSetting, tsWiegandAndQR},
                      QStringLiteral("TabEnabled"));
    PagerMain->setCurrentWidget(tsStart);
    QRReader.reset();
    resetPages();
    DefConfDir = AppPaths::confDir();
}

void TMainForm::resetPages() {
    resetServiceInstruction();
    resetParameterPages();
    resetServiceFile();
}

bool TMainForm::WriteAllParams(bool Silent) {
    return session_.WriteAllParams(QRReader.get(), Silent);
}

void TMainForm::btnCloseClick() {
    close();
}

bool TMainForm::FormCloseQuery() {
    if (!Connected())
        return true;
    return AskUser(QStringLiteral("Завершить работу программы?"), QStringLiteral("Утилита настройки"),
                   MsgStyle::AskQuestion) == MsgResult::Yes;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    bool mayClose = true;
    RunGuarded([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}
