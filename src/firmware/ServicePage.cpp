/*
 * Builds the firmware service page: an info box with the current version, the image file field and
 * the update button, above a stacked panel that swaps the instruction for a log and progress bar
 * once an update starts. Picking a file or activating the page refreshes the version and shows the
 * reader picture that matches the body type and keyboard. Clicking update checks the file, locks
 * the other procedures and runs RunFirmwareUpdate through PageUpdateHost. On success it waits,
 * writes the product key and puts the form into its disconnected state.
 */
#include "firmware/ServicePage.h"

#include "app/AppError.h"
#include "app/AppPaths.h"
#include "app/BusyCursor.h"
#include "app/ControlGroups.h"
#include "app/Dialogs.h"
#include "app/Guarded.h"
#include "app/MainForm.h"
#include "app/RichTextLog.h"
#include "app/Utils.h"
#include "config/QRReader.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ShortPath.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString InstructionText =
    QStringLiteral("Обновление прошивки производится при подключении USB кабеля к считывателю.\r\n"
                   "Для запуска обновления прошивки, необходимо:\r\n"
                   "  1. Выбрать файл с прошивкой.\r\n"
                   "  2. Выключить считыватель и отсоединить USB кабель.\r\n"
                   "  3. Нажать кнопку \"Обновить прошивку\".\r\n"
                   "  4. Подключить USB кабель.");
const QString UpdateFileFilter = QStringLiteral("Файлы обновления прошивки (*.bin)|*.bin");
// The product key written to the reader after a successful update.
const QString MakerMark = QStringLiteral("QUARN");
// The log's colours: grey text as the Windows palette has it (other platforms' disabled-text
// greys are too light to read on white), failures in red.
const QColor GreyText(109, 109, 109);
const QColor FailureColour(255, 0, 0);
// Time the reader's application needs after the switch back before it takes a block write.
constexpr int AfterUpdatePause = 1000;

bool hasImageExtension(const QFileInfo& file) {
    // The comparison ignores case, so "FIRMWARE.BIN" passes as well as "firmware.bin".
    return file.fileName().toLower().endsWith(QLatin1String(".bin"));
}

// Waits while the window goes on processing its messages.
void ResponsiveSleep(int milliseconds) {
    // A local event loop quits on the timer, so paints and clicks keep being handled during the
    // wait. That is why setProceduresEnabled must lock the buttons and tabs before an update
    // starts.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The update procedure on the page's log and progress bar.
class PageUpdateHost : public FirmwareUpdateHost {
public:
    // Host adapter through which the update routine writes log lines, sets progress and waits. Its
    // sleep goes through the page's Sleep member, the same one the pause after a successful update
    // uses.
    explicit PageUpdateHost(TServicePage& page) : page_(page) {}

    void clearLog() override { page_.mUpdateFirmwareLog->clear(); }
    void addLogLine(const QString& text, bool failure) override {
        AddLogLine(page_.mUpdateFirmwareLog, text, failure ? FailureColour : GreyText);
    }
    // Read back from the document's last block, which holds the log's last line.
    QString lastLogLine() const override { return page_.mUpdateFirmwareLog->document()->lastBlock().text(); }
    void setProgress(int percent) override { page_.pbmUpdateFirmware->setValue(percent); }
    // Milliseconds of the monotonic clock cut to 32 bits. The value wraps after 2^32 ms, about
    // 49.7 days of the clock's count.
    std::uint32_t tickCount() override { return std::uint32_t(QDeadlineTimer::current().deadline()); }
    void sleep(int milliseconds) override { page_.Sleep(milliseconds); }
    // Lets the update routine keep the window painting and handling input between its own steps.
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    TServicePage& page_;
};
} // namespace

// Sleep starts as ResponsiveSleep. The pictures are added before showVariant(255, 255) picks one.
// The button state is set once at the end, because textChanged fires only on later edits.
TServicePage::TServicePage(TMainForm& form, QWidget* content, QWidget* panel)
    : QWidget(content), Sleep(ResponsiveSleep), form_(form) {
    setObjectName("ServicePage");
    buildContent(content);
    addVariantPictures(panel);
    // 255 for both body type and keyboard is also what Activate uses when no reader is connected.
    showVariant(255, 255);

    connect(btnSelectUpdateFile, &QPushButton::clicked, this,
            Guarded([this] { btnSelectUpdateFileClick(); }));
    connect(edUpdateFileName, &QLineEdit::textChanged, this, Guarded([this] { edUpdateFileNameChange(); }));
    connect(btnUpdateFirmware, &QPushButton::clicked, this, Guarded([this] { btnUpdateFirmwareClick(); }));
    edUpdateFileNameChange();
}

void TServicePage::buildContent(QWidget* content) {
    // The page puts itself into the content widget's layout without margins, so it fills that
    // area.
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
    grid->addWidget(new QLabel(QStringLiteral("Текущая версия прошивки:"), info), 0, 0);
    lbFirmwareVersion = new QLabel(info);
    lbFirmwareVersion->setObjectName("lbFirmwareVersion");
    lbFirmwareVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lbFirmwareVersion->font();
    bold.setBold(true);
    lbFirmwareVersion->setFont(bold);
    grid->addWidget(lbFirmwareVersion, 0, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Имя файла:"), info), 1, 0);
    edUpdateFileName = new QLineEdit(info);
    edUpdateFileName->setObjectName("edUpdateFileName");
    grid->addWidget(edUpdateFileName, 1, 1);
    btnSelectUpdateFile = new QPushButton(QStringLiteral("Выбрать"), info);
    btnSelectUpdateFile->setObjectName("btnSelectUpdateFile");
    grid->addWidget(btnSelectUpdateFile, 1, 2);

    btnUpdateFirmware = new QPushButton(QStringLiteral("Обновить прошивку"), info);
    btnUpdateFirmware->setObjectName("btnUpdateFirmware");
    grid->addWidget(btnUpdateFirmware, 2, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(info);

    // The stacked panel holds the instruction first and the log second; ResetInstruction and the
    // update click switch between them by widget.
    pnlUpdateFirmware = new QStackedWidget(this);
    pnlUpdateFirmware->setObjectName("pnlUpdateFirmware");

    pnlUpdateFirmwareStartPage = new QGroupBox(pnlUpdateFirmware);
    pnlUpdateFirmwareStartPage->setObjectName("pnlUpdateFirmwareStartPage");
    auto* startLayout = new QVBoxLayout(pnlUpdateFirmwareStartPage);
    startLayout->setContentsMargins(14, 14, 14, 14);
    // The text keeps its own line breaks; the label wants them without the carriage return.
    auto* instruction =
        new QLabel(QString(InstructionText).replace("\r\n", "\n"), pnlUpdateFirmwareStartPage);
    instruction->setObjectName("lbUpdateFirmwareInstruction");
    instruction->setWordWrap(true);
    instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    startLayout->addWidget(instruction);
    startLayout->addStretch(1);
    pnlUpdateFirmware->addWidget(pnlUpdateFirmwareStartPage);

    pnlUpdateFirmwareShowLog = new QWidget(pnlUpdateFirmware);
    pnlUpdateFirmwareShowLog->setObjectName("pnlUpdateFirmwareShowLog");
    auto* logLayout = new QVBoxLayout(pnlUpdateFirmwareShowLog);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(new QLabel(QStringLiteral("Журнал обновления:"), pnlUpdateFirmwareShowLog));
    mUpdateFirmwareLog = new QTextEdit(pnlUpdateFirmwareShowLog);
    mUpdateFirmwareLog->setObjectName("mUpdateFirmwareLog");
    mUpdateFirmwareLog->setReadOnly(true);
    mUpdateFirmwareLog->setLineWrapMode(QTextEdit::NoWrap);
    // An ever-present scroll bar keeps the log's width steady as lines are added.
    mUpdateFirmwareLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logLayout->addWidget(mUpdateFirmwareLog, 1);
    pbmUpdateFirmware = new QProgressBar(pnlUpdateFirmwareShowLog);
    pbmUpdateFirmware->setObjectName("pbmUpdateFirmware");
    // The range 0..100 matches the percent that setProgress receives.
    pbmUpdateFirmware->setRange(0, 100);
    pbmUpdateFirmware->setValue(0);
    logLayout->addWidget(pbmUpdateFirmware);
    pnlUpdateFirmware->addWidget(pnlUpdateFirmwareShowLog);

    layout->addWidget(pnlUpdateFirmware, 1);
}

void TServicePage::addVariantPictures(QWidget* panel) {
    // The blank picture is found by name: the panel's objectName with "Panel" replaced by
    // "Picture", so a panel named XPanel gives XPicture.
    auto* blank = panel->findChild<ReaderPicture*>(panel->objectName().replace("Panel", "Picture"));
    auto* column = qobject_cast<QVBoxLayout*>(panel->layout());
    // The four variant pictures are inserted right after the blank one, at at+1 to at+4, in V, H,
    // VK, HK order. Together with the blank picture in slot 0, they fill pictures_[0..4].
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
        column->insertWidget(at + 1 + int(i), picture);
        pictures_[i + 1] = picture;
    }
}

void TServicePage::showVariant(int bodyType, int hidKeyboard) {
    // Each picture is visible exactly when its variant equals the one variantOf picks for these
    // two values.
    const ReaderPicture::Variant shown = ReaderPicture::variantOf(bodyType, hidKeyboard);
    for (ReaderPicture* picture : pictures_)
        picture->setVisible(picture->variant() == shown);
}

QString TServicePage::expandedFileName() const {
    const QString name = edUpdateFileName->text();
    // A relative entry is resolved against the current folder. An empty entry stays empty, so the
    // update button stays disabled.
    return name.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
}

bool TServicePage::IsAcceptedImageFile(const QString& fileName) {
    const QFileInfo file(fileName);
    // A file is accepted only if it is a regular file ending in .bin with a size from 1 to
    // FirmwareUpdate::MaxImageSize, so an empty file is refused.
    return file.isFile() && hasImageExtension(file) &&
           IsValueInRange(FileSizeOf(fileName), 1, FirmwareUpdate::MaxImageSize);
}

void TServicePage::btnSelectUpdateFileClick() {
    QString folder = AppPaths::firmwareDir();
    if (!QDir(folder).exists())
        folder = AppPaths::programDir();
    const QString chosen = Dialogs::current().openFile({folder, UpdateFileFilter, QString()});
    const QFileInfo file(chosen);
    // A cancelled dialog returns an empty name. A name that is not a .bin file is dropped the same
    // way, and the field keeps its text.
    if (chosen.isEmpty() || !file.isFile() || !hasImageExtension(file))
        return;
    // The field gets the short form of the absolute path; setText fires textChanged, which
    // refreshes the update button.
    edUpdateFileName->setText(ShortPathName(file.absoluteFilePath()));
    // A newly chosen file brings back the instruction in place of a previous update's log.
    ResetInstruction();
    // A connected reader keeps what the page activation showed.
    if (form_.Connected())
        return;
    BusyCursor busy;
    QString firmwareName;
    // Without a connection the version is read directly from the reader. A failed read leaves the
    // label and pictures as they were.
    if (!form_.session().ReadFirmwareVersion(firmwareName))
        return;
    std::uint8_t readerModel = 0;
    std::uint8_t bodyType = 0;
    std::uint8_t hidKeyboard = 0;
    QString version;
    QString modelName;
    // Only bodyType and hidKeyboard are used here; the label shows the firmware name as read.
    ParseFirmwareName(firmwareName, readerModel, bodyType, hidKeyboard, version, modelName);
    showVariant(bodyType, hidKeyboard);
    lbFirmwareVersion->setText(firmwareName);
}

void TServicePage::edUpdateFileNameChange() {
    // The button is enabled whenever the field names an existing file; the stricter image check
    // runs only on click.
    btnUpdateFirmware->setEnabled(QFileInfo(expandedFileName()).isFile());
}

void TServicePage::Activate() {
    // Both a connection and a loaded record are needed. Otherwise the label is cleared and the
    // no-reader picture is shown.
    if (form_.Connected() && form_.QRReader) {
        lbFirmwareVersion->setText(form_.QRReader->FirmwareVersion());
        showVariant(form_.QRReader->BodyType(), form_.QRReader->HIDKeyboard());
    } else {
        lbFirmwareVersion->clear();
        showVariant(255, 255);
    }
    // The check runs again because the named file may have appeared or vanished on disk since the
    // page was last shown.
    edUpdateFileNameChange();
}

void TServicePage::ResetInstruction() {
    pnlUpdateFirmware->setCurrentWidget(pnlUpdateFirmwareStartPage);
}

void TServicePage::ResetFile() {
    edUpdateFileName->clear();
    lbFirmwareVersion->clear();
}

// The waits of an update keep the window responsive: nothing may start another procedure
// or leave the page meanwhile.
void TServicePage::setProceduresEnabled(bool enabled) {
    const std::initializer_list<QWidget*> buttons{form_.btnConnect, form_.btnClose, btnUpdateFirmware,
                                                  btnSelectUpdateFile};
    if (enabled)
        EnableControls(buttons);
    else
        DisableControls(buttons);
    form_.PagerMain->tabBar()->setEnabled(enabled);
}

void TServicePage::btnUpdateFirmwareClick() {
    const QString fileName = expandedFileName();
    // An unaccepted file returns silently, before anything is locked or the log is shown.
    if (!IsAcceptedImageFile(fileName))
        return;

    setProceduresEnabled(false);
    pnlUpdateFirmware->setCurrentWidget(pnlUpdateFirmwareShowLog);
    // The flag is set after the controls are locked. The guard declared next clears it, resets the
    // progress bar and unlocks the procedures on every way out of this method.
    updating_ = true;
    // Whatever the outcome, even an error.
    struct Finally {
        TServicePage& page;
        ~Finally() {
            page.pbmUpdateFirmware->setValue(0);
            page.setProceduresEnabled(true);
            page.updating_ = false;
        }
    } finally{*this};
    // Declared after the guard, so it is destroyed first and the cursor is restored before the
    // controls are unlocked. It stays in scope while the result box is shown.
    BusyCursor busy;

    try {
        PageUpdateHost host(*this);
        // The routine reports progress and log lines through host. false leads to the generic
        // failure box, and an exception leads to the box carrying the exception's text.
        if (RunFirmwareUpdate(form_.session().link(), fileName, host)) {
            Sleep(AfterUpdatePause);
            // Keeps the freshly flashed reader admissible; its own boxes report a failure.
            form_.session().WriteProductKey(MakerMark);
            ShowInfo(QStringLiteral("Прошивка считывателя успешно обновлена!"), QStringLiteral("Информация"));
            // Only a success puts the form into its disconnected state; after a failure the form's
            // state is left as it was.
            form_.SetDisconnectedState();
        } else {
            ShowError(QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка!\r"
                                     "Проверьте подключение и повторите попытку."),
                      QStringLiteral("Ошибка!"));
        }
    } catch (const std::exception& e) {
        // The exception's text sits between the fixed prefix and a closing "!".
        ShowError(QStringLiteral("В процессе обновления прошивки считывателя произошла ошибка: ") +
                      ErrorText(e) + QStringLiteral("!"),
                  QStringLiteral("Ошибка!"));
    }
}
