/*
 * Builds the service page inside the window's content area and adds the four variant pictures
 * after the blank one in the page's left panel. The page stacks two panels: the instruction, and
 * the update log with its progress bar. The start panel is added first, so it is in front at
 * first. During an update, showWait puts a countdown into the bar's text and shows the cancel
 * button, and endWait restores the percentage. showProgress sets the bar's value but leaves its
 * drawing to the frame pacer.
 */
#include "service/ServicePage.h"

#include "widgets/ButtonPadding.h"
#include "widgets/FramePacer.h"
#include "widgets/WrappedLabel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The numbered steps keep their two leading spaces, because the label keeps the text's own line
// breaks.
const QString InstructionText =
    QStringLiteral("Обновление прошивки производится при подключении USB кабеля к считывателю.\r\n"
                   "Для запуска обновления прошивки, необходимо:\r\n"
                   "  1. Выбрать файл с прошивкой.\r\n"
                   "  2. Выключить считыватель и отсоединить USB кабель.\r\n"
                   "  3. Нажать кнопку \"Обновить прошивку\".\r\n"
                   "  4. Подключить USB кабель.");
} // namespace

// addVariantPictures must run before showVariant. showVariant goes through all five entries of
// pictures_, which would still be null pointers before it.
TServicePage::TServicePage(QWidget* content, QWidget* panel, ReaderPicture* blank) : QWidget(content) {
    setObjectName("ServicePage");
    buildContent(content);
    addVariantPictures(panel, blank);
    showVariant(255, 255);
}

void TServicePage::buildContent(QWidget* content) {
    // The page fills content with no margin. The page is already parented to content, and this
    // layout gives it its place there.
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* info = new QGroupBox(QStringLiteral(" Информация о прошивке  "), this);
    info->setObjectName("gbFirmwareInfo");
    auto* grid = new QGridLayout(info);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // The version on a row of its own: its long label does not take room from the file name.
    auto* versionRow = new QHBoxLayout;
    versionRow->setSpacing(10);
    auto* versionLabel = new QLabel(QStringLiteral("Текущая версия прошивки:"), info);
    versionRow->addWidget(versionLabel);
    lbFirmwareVersion = new QLabel(info);
    versionLabel->setBuddy(lbFirmwareVersion);
    lbFirmwareVersion->setObjectName("lbFirmwareVersion");
    // The version can be selected and copied, but not edited.
    lbFirmwareVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lbFirmwareVersion->font();
    bold.setBold(true);
    lbFirmwareVersion->setFont(bold);
    versionRow->addWidget(lbFirmwareVersion, 1);
    // Row 0 spans all three columns of the grid.
    grid->addLayout(versionRow, 0, 0, 1, 3);

    auto* fileLabel = new QLabel(QStringLiteral("Имя файла:"), info);
    grid->addWidget(fileLabel, 1, 0);
    edUpdateFileName = new QLineEdit(info);
    fileLabel->setBuddy(edUpdateFileName);
    edUpdateFileName->setObjectName("edUpdateFileName");
    grid->addWidget(edUpdateFileName, 1, 1);
    btnSelectUpdateFile = new QPushButton(QStringLiteral("Выбрать"), info);
    btnSelectUpdateFile->setObjectName("btnSelectUpdateFile");
    PadButtonText(btnSelectUpdateFile);
    grid->addWidget(btnSelectUpdateFile, 1, 2);

    // Right-aligned under the field, so that its width leaves the file name's alone.
    btnUpdateFirmware = new QPushButton(QStringLiteral("Обновить прошивку"), info);
    btnUpdateFirmware->setObjectName("btnUpdateFirmware");
    PadButtonText(btnUpdateFirmware);
    // Spans columns 1 and 2, so the button ends at the select button's right edge.
    grid->addWidget(btnUpdateFirmware, 2, 1, 1, 2, Qt::AlignRight);
    // Only column 1, the file name field, takes the spare width; the label and the select button
    // keep their size.
    grid->setColumnStretch(1, 1);
    layout->addWidget(info);

    // The start panel is added first, so it stays current until something switches to the log
    // panel.
    pnlUpdateFirmware = new QStackedWidget(this);
    pnlUpdateFirmware->setObjectName("pnlUpdateFirmware");

    pnlUpdateFirmwareStartPage = new QGroupBox(pnlUpdateFirmware);
    pnlUpdateFirmwareStartPage->setObjectName("pnlUpdateFirmwareStartPage");
    auto* startLayout = new QVBoxLayout(pnlUpdateFirmwareStartPage);
    startLayout->setContentsMargins(14, 14, 14, 14);
    // The text keeps its own line breaks; the label wants them without the carriage return.
    auto* instruction =
        new WrappedLabel(QString(InstructionText).replace("\r\n", "\n"), pnlUpdateFirmwareStartPage);
    instruction->setObjectName("lbUpdateFirmwareInstruction");
    instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    startLayout->addWidget(instruction);
    startLayout->addStretch(1);
    pnlUpdateFirmware->addWidget(pnlUpdateFirmwareStartPage);

    pnlUpdateFirmwareShowLog = new QWidget(pnlUpdateFirmware);
    pnlUpdateFirmwareShowLog->setObjectName("pnlUpdateFirmwareShowLog");
    auto* logLayout = new QVBoxLayout(pnlUpdateFirmwareShowLog);
    logLayout->setContentsMargins(0, 0, 0, 0);
    auto* logLabel = new QLabel(QStringLiteral("Журнал обновления:"), pnlUpdateFirmwareShowLog);
    logLayout->addWidget(logLabel);
    mUpdateFirmwareLog = new QPlainTextEdit(pnlUpdateFirmwareShowLog);
    logLabel->setBuddy(mUpdateFirmwareLog);
    mUpdateFirmwareLog->setObjectName("mUpdateFirmwareLog");
    mUpdateFirmwareLog->setReadOnly(true);
    // Each log line keeps to one row. The always-on scroll bar keeps the text width from changing
    // when the log first overflows.
    mUpdateFirmwareLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    mUpdateFirmwareLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // PageUpdateHost writes through updateLog, not through the edit itself.
    updateLog = new PlainTextLog(*mUpdateFirmwareLog);
    logLayout->addWidget(mUpdateFirmwareLog, 1);
    pbmUpdateFirmware = new QProgressBar(pnlUpdateFirmwareShowLog);
    pbmUpdateFirmware->setObjectName("pbmUpdateFirmware");
    // With a range of 0 to 100, the percent given to showProgress is the bar's value as it stands.
    pbmUpdateFirmware->setRange(0, 100);
    pbmUpdateFirmware->setValue(0);
    // Its text (a percentage, or the wait's Cyrillic) needs no shaping, and is drawn at every step.
    QFont barFont = pbmUpdateFirmware->font();
    barFont.setStyleStrategy(QFont::PreferNoShaping);
    pbmUpdateFirmware->setFont(barFont);
    // The pacer's callback turns the bar's updates back on, which showProgress turned off, so the
    // held-back value is drawn then.
    progressPacer_ = new FramePacer(
        *pbmUpdateFirmware, [this] { pbmUpdateFirmware->setUpdatesEnabled(true); }, pbmUpdateFirmware);
    // The cancel has a place of its own beside the bar, kept while it is hidden: shown and hidden
    // during the wait, it leaves the page's layout alone.
    auto* cancelPlace = new QWidget(pnlUpdateFirmwareShowLog);
    btnCancelWait = new QPushButton(QStringLiteral("Отменить ожидание"), cancelPlace);
    btnCancelWait->setObjectName("btnCancelWait");
    btnCancelWait->setToolTip(QStringLiteral("Esc"));
    PadButtonText(btnCancelWait);
    // The place takes the larger of the button's size hint and minimum size in each dimension: a
    // hint of 150x28 and a minimum of 160x0 give 160x28. With no layout inside the place, the
    // button is sized to match by hand.
    cancelPlace->setFixedSize(btnCancelWait->sizeHint().expandedTo(btnCancelWait->minimumSize()));
    btnCancelWait->resize(cancelPlace->size());
    // showWait shows it, and endWait hides it again.
    btnCancelWait->hide();
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(pbmUpdateFirmware, 1);
    progressRow->addWidget(cancelPlace);
    logLayout->addLayout(progressRow);
    pnlUpdateFirmware->addWidget(pnlUpdateFirmwareShowLog);

    layout->addWidget(pnlUpdateFirmware, 1);
}

// The panel's layout must be a QVBoxLayout that holds blank. The four variants go right after
// blank, named after it with the variant as a suffix, so tsServicePicture gives tsServicePictureV
// and so on.
void TServicePage::addVariantPictures(QWidget* panel, ReaderPicture* blank) {
    auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
    const int at = column->indexOf(blank);
    pictures_[0] = blank;
    const std::array<std::pair<ReaderPicture::Variant, const char*>, 4> variants{{
        {ReaderPicture::Variant::V, "V"},
        {ReaderPicture::Variant::H, "H"},
        {ReaderPicture::Variant::VK, "VK"},
        {ReaderPicture::Variant::HK, "HK"},
    }};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        auto* picture = new ReaderPicture(variants[i].first, panel);
        picture->setObjectName(blank->objectName() + variants[i].second);
        // If blank sits at index 1, V lands at 2, H at 3, VK at 4 and HK at 5, which is the order
        // of pictures_.
        column->insertWidget(at + 1 + int(i), picture);
        pictures_[i + 1] = picture;
    }
}

void TServicePage::showVariant(int bodyType, int hidKeyboard) {
    // Only the pictures whose variant equals the chosen one stay visible; all the others, the
    // blank included, are hidden.
    const ReaderPicture::Variant shown = ReaderPicture::variantOf(bodyType, hidKeyboard);
    for (ReaderPicture* picture : pictures_)
        picture->setVisible(picture->variant() == shown);
}

void TServicePage::showWait(int secondsLeft) {
    // Shows minutes and two-digit seconds: 75 gives 1:15 and 5 gives 0:05. This format replaces
    // the percentage until endWait.
    pbmUpdateFirmware->setFormat(QStringLiteral("Ожидание считывателя: осталось %1:%2")
                                     .arg(secondsLeft / 60)
                                     .arg(secondsLeft % 60, 2, 10, QLatin1Char('0')));
    btnCancelWait->show();
}

void TServicePage::showProgress(int percent) {
    // The bar's own setValue would draw it at once; held back, its drawing joins the log's at the
    // next frame. Its value is current all along.
    pbmUpdateFirmware->setUpdatesEnabled(false);
    pbmUpdateFirmware->setValue(percent);
    // Asks the pacer for the drawing at the next frame.
    progressPacer_->changed();
}

void TServicePage::endWait() {
    btnCancelWait->hide();
    // %p% is the bar's percentage, which is its default format.
    pbmUpdateFirmware->setFormat(QStringLiteral("%p%"));
}
