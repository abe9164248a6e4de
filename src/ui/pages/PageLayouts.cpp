// How the parameter pages are laid out: every page is a column of frames, each frame a grid of
// label, field and unit, so labels and fields line up across the frames of a page.
#include "config/ReaderFields.h"
#include "pages/ParameterPages.h"
#include "widgets/ButtonPadding.h"
#include "widgets/LowerBoundSpinBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int FieldWidth = 190;
constexpr int ShortField = 80;
constexpr int ButtonWidth = 110;
constexpr int RowSpacing = 7;

// The lists' items are the core's, which kavroqr-cli's set takes too.
const QStringList OffOn = ChoiceTexts(ReaderChoices::OffOn);
const QStringList KeyLightItems = ChoiceTexts(ReaderChoices::KeyLight);
const QStringList OrderItems = ChoiceTexts(ReaderChoices::Orders);
const QStringList ReportItems = ChoiceTexts(ReaderChoices::Reports);

const QString PulseNote =
    QStringLiteral("Для настройки считывателя под сторонние контроллеры смотрите документацию "
                   "соответствующего контроллера");

QString parameterHint(const QString& label, const QString& range) {
    return QStringLiteral("Параметр \"%1\"\r\nА. Значение - \"%2\"\r\nБ. Информация - \"%3\"")
        .arg(label, range, PulseNote);
}

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void setTag(QWidget* widget, int tag) {
    if (tag)
        widget->setProperty("tag", tag);
}

QLabel* makeLabel(const QString& text, int tag, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setTag(label, tag);
    return label;
}

// A label that names its field to screen readers.
QLabel* buddyLabel(const QString& text, int tag, QWidget* parent, QWidget* field) {
    QLabel* label = makeLabel(text, tag, parent);
    label->setBuddy(field);
    return label;
}

// At least the given width, wider where an item needs it: no item is cut in the list's field.
void fitWidth(QComboBox* list, int width) {
    list->setFixedWidth(std::max(width, list->sizeHint().width()));
}

QComboBox* makeList(const char* name, const QStringList& items, QWidget* parent) {
    auto* list = named(new QComboBox(parent), name);
    list->addItems(items);
    list->setCurrentIndex(-1);
    fitWidth(list, FieldWidth);
    list->setMaxVisibleItems(16);
    return list;
}

QSpinBox* makeNumber(const char* name, int low, int high, QWidget* parent) {
    auto* number = named(new LowerBoundSpinBox(parent), name);
    number->setShownRange(low, high);
    number->setFixedWidth(FieldWidth);
    return number;
}

QLineEdit* makeText(const char* name, QWidget* parent, int width = FieldWidth) {
    auto* text = named(new QLineEdit(parent), name);
    text->setFixedWidth(width);
    return text;
}

// A field the user cannot edit looks like one: the window's colour behind its text.
void showAsDisplayOnly(QLineEdit* field) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
}

// A read-only information field.
QLineEdit* makeInformation(const char* name, QWidget* parent) {
    QLineEdit* text = makeText(name, parent);
    text->setReadOnly(true);
    showAsDisplayOnly(text);
    text->setFocusPolicy(Qt::NoFocus);
    setTag(text, PageTag::Information);
    return text;
}

QPushButton* makeButton(const char* name, const QString& text, int tag, QWidget* parent) {
    auto* button = named(new QPushButton(text, parent), name);
    PadButtonText(button, ButtonWidth);
    setTag(button, tag);
    return button;
}

QGroupBox* makeFrame(const char* name, const QString& title, int tag, QWidget* parent) {
    auto* frame = named(new QGroupBox(title, parent), name);
    setTag(frame, tag);
    return frame;
}

QLabel* infoIcon(const char* name, const QString& hint, QWidget* parent) {
    auto* icon = named(new QLabel(parent), name);
    const int side = parent->fontMetrics().height() + 2;
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 200));
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    QFont font = parent->font();
    font.setBold(true);
    font.setPixelSize(side * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("i"));
    p.end();
    icon->setPixmap(pixmap);
    icon->setToolTip(hint);
    icon->setCursor(Qt::WhatsThisCursor);
    return icon;
}

// The label columns of one page: every frame's labels take the width of the widest, so the
// fields of all frames line up.
class LabelColumn {
public:
    void add(QGridLayout* grid) { grids_.push_back(grid); }
    void align() const {
        int width = 0;
        for (QGridLayout* grid : grids_)
            for (int row = 0; row < grid->rowCount(); ++row)
                if (QLayoutItem* item = grid->itemAtPosition(row, 0); item && item->widget())
                    width = std::max(width, item->widget()->sizeHint().width());
        for (QGridLayout* grid : grids_)
            grid->setColumnMinimumWidth(0, width);
    }

private:
    std::vector<QGridLayout*> grids_;
};

// Rows of label, field and an optional unit or icon, aligned in three columns.
class FormGrid {
public:
    FormGrid(QWidget* frame, LabelColumn& labels) : grid_(new QGridLayout(frame)) {
        grid_->setHorizontalSpacing(12);
        grid_->setVerticalSpacing(RowSpacing);
        grid_->setColumnStretch(3, 1);
        labels.add(grid_);
    }

    void add(QLabel* label, QWidget* field, std::initializer_list<QWidget*> trailing = {}) {
        // Screen readers name the field by its label.
        label->setBuddy(field);
        grid_->addWidget(label, row_, 0);
        // A field without a unit may reach into the unit column when its items are long.
        grid_->addWidget(field, row_, 1, 1, trailing.size() > 0 ? 1 : 2, Qt::AlignLeft);
        if (trailing.size() > 0) {
            auto* box = new QHBoxLayout;
            box->setSpacing(6);
            for (QWidget* w : trailing)
                box->addWidget(w);
            box->addStretch(1);
            grid_->addLayout(box, row_, 2);
        }
        ++row_;
    }
    // The group's buttons, right-aligned below the rows.
    void addButtons(std::initializer_list<QPushButton*> buttons) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 6, 0, 0);
        box->setSpacing(8);
        box->addStretch(1);
        for (QPushButton* b : buttons)
            box->addWidget(b);
        grid_->addLayout(box, row_++, 0, 1, 4);
    }

private:
    QGridLayout* grid_;
    int row_ = 0;
};

QVBoxLayout* pageColumn(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

QFont monospaced(const QWidget* reference) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(reference->font().pointSizeF());
    return font;
}
} // namespace

void TParameterPages::buildSimplePage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    LabelColumn labels;

    QGroupBox* info = makeFrame("gbSystemInfo2", "  Системная информация  ", 0, content);
    FormGrid infoRows(info, labels);
    edtModel2 = makeInformation("edtModel2", info);
    edtFirmwareVersion2 = makeInformation("edtFirmwareVersion2", info);
    edtCardFormat2 = makeInformation("edtCardFormat2", info);
    infoRows.add(makeLabel("Модель:", 0, info), edtModel2);
    infoRows.add(makeLabel("Версия прошивки:", 0, info), edtFirmwareVersion2);
    infoRows.add(makeLabel("Формат RFID карт:", 0, info), edtCardFormat2);
    column->addWidget(info);

    QGroupBox* settings = makeFrame("gbWiegand2", "  Настройки Wiegand  ", 0, content);
    FormGrid rows(settings, labels);
    cmbWiegandFormat2 = makeList("cmbWiegandFormat2", {}, settings);
    sePulseWidth2 = makeNumber("sePulseWidth2", 1, 99, settings);
    sePulseInterval2 = makeNumber("sePulseInterval2", 0, 89, settings);
    cmbKeyLght2 = makeList("cmbKeyLght2", KeyLightItems, settings);
    lbKeyLght2 = named(makeLabel("Подсветка клавиш:", 0, settings), "lbKeyLght2");
    rows.add(makeLabel("Wiegand формат:", 0, settings), cmbWiegandFormat2);
    rows.add(
        makeLabel("Ширина импульса:", 0, settings), sePulseWidth2,
        {makeLabel("*10 мкс", 0, settings),
         infoIcon("imgPulseWidthInfo2", parameterHint("Ширина импульса", "Диапазон от 1 до 99"), settings)});
    rows.add(makeLabel("Интервал импульсов:", 0, settings), sePulseInterval2,
             {makeLabel("*100 + 1000 мкс", 0, settings),
              infoIcon("imgPulseIntervalInfo2", parameterHint("Интервал импульсов", "Диапазон от 0 до 89"),
                       settings)});
    rows.add(lbKeyLght2, cmbKeyLght2);
    // Shown for a reader with keypad only, once one is connected.
    lbKeyLght2->hide();
    cmbKeyLght2->hide();
    btnReadConfDev2 = makeButton("btnReadConfDev2", "Считать", 0, settings);
    btnWriteConfDev2 = makeButton("btnWriteConfDev2", "Записать", 0, settings);
    rows.addButtons({btnReadConfDev2, btnWriteConfDev2});
    column->addWidget(settings);
    column->addStretch(1);
    labels.align();

    btSaveDefaultConf =
        makeButton("btSaveDefaultConf", "Записать параметры конфигурации по умолчанию", 0, content);
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(btSaveDefaultConf);
    defaults->addStretch(1);
    column->addLayout(defaults);
}

void TParameterPages::buildDevicePage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    LabelColumn labels;
    const int tag = PageTag::DeviceFrame;

    QGroupBox* info = makeFrame("gbSystemInfo", "  Системная информация  ", tag, content);
    FormGrid infoRows(info, labels);
    edtProductKey = makeInformation("edtProductKey", info);
    edtFirmwareVersion = makeInformation("edtFirmwareVersion", info);
    edtCardFormat = makeInformation("edtCardFormat", info);
    edtModel = makeInformation("edtModel", info);
    infoRows.add(makeLabel("Производитель:", tag, info), edtProductKey);
    infoRows.add(makeLabel("Версия прошивки:", tag, info), edtFirmwareVersion);
    infoRows.add(makeLabel("Формат RFID карт:", tag, info), edtCardFormat);
    infoRows.add(makeLabel("Модель:", tag, info), edtModel);
    column->addWidget(info);

    QGroupBox* settings = makeFrame("gbConnection", "  Настройки подключения  ", tag, content);
    FormGrid rows(settings, labels);
    edtRSAddress = makeText("edtRSAddress", settings);
    cmbBaud = makeList("cmbBaud", ChoiceTexts(ReaderChoices::Bauds), settings);
    cmbHIDKeyboard = makeList("cmbHIDKeyboard", OffOn, settings);
    cmbRSFuncSwitch = makeList("cmbRSFuncSwitch", OffOn, settings);
    cmbRSAutoUpload = makeList("cmbRSAutoUpload", OffOn, settings);
    cmbKeyLght = makeList("cmbKeyLght", KeyLightItems, settings);
    rows.add(makeLabel("RS485 адрес:", tag, settings), edtRSAddress);
    rows.add(makeLabel("Cкорость передачи:", tag, settings), cmbBaud);
    rows.add(makeLabel("HID-клавиатура:", tag, settings), cmbHIDKeyboard);
    rows.add(makeLabel("RS485 функц-й переключатель:", tag, settings), cmbRSFuncSwitch);
    rows.add(makeLabel("RS485 автоматическая загрузка:", tag, settings), cmbRSAutoUpload);
    rows.add(makeLabel("Подсветка клавиш:", tag, settings), cmbKeyLght);
    btnReadConfDev = makeButton("btnReadConfDev", "Считать", tag, settings);
    btnWriteConfDev = makeButton("btnWriteConfDev", "Записать", tag, settings);
    rows.addButtons({btnReadConfDev, btnWriteConfDev});
    column->addWidget(settings);
    column->addStretch(1);
    labels.align();

    bntSaveConfIntoFile = makeButton("bntSaveConfIntoFile", "Сохранить конфигурацию в файл", 0, content);
    bntLoadConfFromFile = named(new QToolButton(content), "bntLoadConfFromFile");
    bntLoadConfFromFile->setText("Считать конфигурацию из файла");
    // A click anywhere on the button opens the menu; its first entry loads a file.
    bntLoadConfFromFile->setPopupMode(QToolButton::InstantPopup);
    bntLoadConfFromFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bntLoadConfFromFile->setMinimumHeight(bntSaveConfIntoFile->sizeHint().height());
    PadButtonText(bntLoadConfFromFile);
    pmReadConf = named(new QMenu(bntLoadConfFromFile), "pmReadConf");
    miLoadConfFromFile = named(pmReadConf->addAction("Считать конфигурацию из файла"), "miLoadConfFromFile");
    miLoadDefaultConf =
        named(pmReadConf->addAction("Записать конфигурацию по умолчанию"), "miLoadDefaultConf");
    bntLoadConfFromFile->setMenu(pmReadConf);
    auto* files = new QHBoxLayout;
    files->addWidget(bntSaveConfIntoFile);
    files->addWidget(bntLoadConfFromFile);
    files->addStretch(1);
    column->addLayout(files);
}

void TParameterPages::buildWiegandPage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    LabelColumn labels;

    const int wtag = PageTag::WiegandFrame;
    QGroupBox* wiegand = makeFrame("gbWiegand", "  Настройки Wiegand  ", wtag, content);
    FormGrid rows(wiegand, labels);
    cmbOutputFormat = makeList("cmbOutputFormat", OrderItems, wiegand);
    cmbWhetherToCheck = makeList("cmbWhetherToCheck", OffOn, wiegand);
    cmbWiegandFormat = makeList("cmbWiegandFormat", {}, wiegand);
    sePulseWidth = makeNumber("sePulseWidth", 1, 99, wiegand);
    sePulseInterval = makeNumber("sePulseInterval", 0, 89, wiegand);
    rows.add(makeLabel("Выходной формат:", wtag, wiegand), cmbOutputFormat);
    rows.add(makeLabel("Четность:", wtag, wiegand), cmbWhetherToCheck);
    rows.add(makeLabel("Wiegand формат:", wtag, wiegand), cmbWiegandFormat);
    rows.add(makeLabel("Ширина импульса:", wtag, wiegand), sePulseWidth,
             {makeLabel("*10 мкс", wtag, wiegand)});
    rows.add(makeLabel("Интервал импульсов:", wtag, wiegand), sePulseInterval,
             {makeLabel("*100 + 1000 мкс", wtag, wiegand)});
    btnReadWiegand = makeButton("btnReadWiegand", "Считать", wtag, wiegand);
    btnWriteWiegand = makeButton("btnWriteWiegand", "Записать", wtag, wiegand);
    rows.addButtons({btnReadWiegand, btnWriteWiegand});
    column->addWidget(wiegand);

    const int qtag = PageTag::QRFrame;
    QGroupBox* qr = makeFrame("gbQR", "  Настройки QR-кода  ", qtag, content);
    FormGrid qrRows(qr, labels);
    cmbOperatingMode = makeList("cmbOperatingMode", {}, qr);
    cmbOperatingMode->setMinimumWidth(0);
    cmbOperatingMode->setMaximumWidth(QWIDGETSIZE_MAX);
    cmbOperatingMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbRepeatSwipeTime = makeList("cmbRepeatSwipeTime", ChoiceTexts(ReaderChoices::RepeatPauses), qr);
    qrRows.add(makeLabel("Режим QR-кода:", qtag, qr), cmbOperatingMode);
    QLabel* repeat = makeLabel("Повторное считывание:", qtag, qr);
    repeat->setToolTip("Минимальный интервал времени для распознавания одного и того же QR-кода дважды");
    qrRows.add(repeat, cmbRepeatSwipeTime);
    btnReadQR = makeButton("btnReadQR", "Считать", qtag, qr);
    btnWriteQR = makeButton("btnWriteQR", "Записать", qtag, qr);
    qrRows.addButtons({btnReadQR, btnWriteQR});
    column->addWidget(qr);
    column->addStretch(1);
    labels.align();
}

void TParameterPages::buildCardPage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    const int tag = PageTag::CardFrame;
    QGroupBox* frame = makeFrame("gbCardReader", "  Настройки считывателя карт  ", tag, content);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setSpacing(10);

    // Identifiers and keys: shown as the reader holds them, sent back unchanged.
    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(8);
    keys->setVerticalSpacing(RowSpacing);
    edtCPUCardDFID = makeText("edtCPUCardDFID", frame, ShortField);
    edtCPUCardEFID = makeText("edtCPUCardEFID", frame, ShortField);
    edtCPUUserKey = makeText("edtCPUUserKey", frame);
    edtMFUserKey = makeText("edtMFUserKey", frame);
    for (QLineEdit* field : {edtCPUCardDFID, edtCPUCardEFID, edtCPUUserKey, edtMFUserKey}) {
        field->setReadOnly(true);
        field->setFont(monospaced(frame));
        showAsDisplayOnly(field);
    }
    const QFontMetrics digits(edtCPUUserKey->font());
    edtCPUUserKey->setFixedWidth(digits.horizontalAdvance(QString(32, 'D')) + 16);
    edtMFUserKey->setFixedWidth(digits.horizontalAdvance(QString(12, 'D')) + 16);
    seStartBlock = makeNumber("seStartBlock", 0, 64, frame);
    seStartByte = makeNumber("seStartByte", 0, 8, frame);
    seStartBlock->setFixedWidth(ShortField);
    seStartByte->setFixedWidth(ShortField);
    keys->addWidget(buddyLabel("ID каталога:", tag, frame, edtCPUCardDFID), 0, 0);
    keys->addWidget(edtCPUCardDFID, 0, 1);
    keys->addWidget(makeLabel("(Hex)", tag, frame), 0, 2);
    keys->addWidget(buddyLabel("Начальный блок:", tag, frame, seStartBlock), 0, 4);
    keys->addWidget(seStartBlock, 0, 5);
    keys->addWidget(buddyLabel("ID файла:", tag, frame, edtCPUCardEFID), 1, 0);
    keys->addWidget(edtCPUCardEFID, 1, 1);
    keys->addWidget(makeLabel("(Dec)", tag, frame), 1, 2);
    keys->addWidget(buddyLabel("Начальный байт:", tag, frame, seStartByte), 1, 4);
    keys->addWidget(seStartByte, 1, 5);
    keys->addWidget(buddyLabel("CPU ключ:", tag, frame, edtCPUUserKey), 2, 0);
    keys->addWidget(edtCPUUserKey, 2, 1, 1, 6, Qt::AlignLeft);
    keys->addWidget(buddyLabel("MF ключ:", tag, frame, edtMFUserKey), 3, 0);
    keys->addWidget(edtMFUserKey, 3, 1, 1, 6, Qt::AlignLeft);
    keys->setColumnMinimumWidth(3, 24);
    keys->setColumnStretch(6, 1);
    frameColumn->addLayout(keys);

    auto* line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    frameColumn->addWidget(line);

    // Card types in two columns: what to read and what to report for each.
    constexpr int ListWidth = 110;
    auto* types = new QGridLayout;
    types->setHorizontalSpacing(8);
    types->setVerticalSpacing(RowSpacing);
    auto cardRow = [&](int row, int col, QCheckBox*& check, QComboBox*& list, const char* checkName,
                       const char* listName, const QString& caption) {
        check = named(new QCheckBox(caption, frame), checkName);
        list = makeList(listName, ReportItems, frame);
        fitWidth(list, ListWidth);
        // The check box stands where a label would; the list takes its caption as its name.
        list->setAccessibleName(caption);
        types->addWidget(check, row, col);
        types->addWidget(list, row, col + 1);
    };
    cardRow(0, 0, cbCPUCard, cmbCPUCard, "cbCPUCard", "cmbCPUCard", "CPU карта");
    cardRow(1, 0, cbMFCard, cmbMFCard, "cbMFCard", "cmbMFCard", "MF карта");
    cardRow(0, 3, cbIDCard, cmbIDCard, "cbIDCard", "cmbIDCard", "ID карта");
    cardRow(1, 3, cbAplusCard, cmbAplusCard, "cbAplusCard", "cmbAplusCard", "Aplus карта");
    cmbPriorChoice = makeList("cmbPriorChoice", ChoiceTexts(ReaderChoices::Priorities), frame);
    // Its items are longer than the report lists'; it may reach into the gap beside them.
    cmbPriorChoice->setMinimumWidth(0);
    cmbPriorChoice->setMaximumWidth(QWIDGETSIZE_MAX);
    cmbPriorChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    types->addWidget(buddyLabel("Выбор приоритета:", tag, frame, cmbPriorChoice), 2, 0);
    types->addWidget(cmbPriorChoice, 2, 1, 1, 2, Qt::AlignLeft);
    cbNFCSwitch = named(new QCheckBox("Включение NFC", frame), "cbNFCSwitch");
    types->addWidget(cbNFCSwitch, 2, 3, 1, 2);
    types->setColumnMinimumWidth(2, 12);
    types->setColumnStretch(5, 1);
    frameColumn->addLayout(types);

    // The output cuts of the data, 4-byte and 8-byte card numbers.
    prCardWiegandSettings = named(new QTabWidget(frame), "prCardWiegandSettings");
    LabelColumn cutLabels;
    auto cutPage = [&](const char* pageName, const QString& caption, QComboBox*& start, QComboBox*& length,
                       QComboBox*& order, const char* startName, const char* lengthName,
                       const char* orderName) {
        auto* page = named(new QWidget, pageName);
        FormGrid rows(page, cutLabels);
        start = makeList(startName, {}, page);
        length = makeList(lengthName, {}, page);
        order = makeList(orderName, OrderItems, page);
        for (QComboBox* list : {start, length, order})
            fitWidth(list, ListWidth);
        rows.add(makeLabel("Начальный байт:", tag, page), start);
        rows.add(makeLabel("Длина:", tag, page), length);
        rows.add(makeLabel("Порядок байтов:", tag, page), order);
        prCardWiegandSettings->addTab(page, caption);
        return page;
    };
    tsContent = cutPage("tsContent", "Данные", cmbContentSartbyte, cmbContentLength, cmbContentOrder,
                        "cmbContentSartbyte", "cmbContentLength", "cmbContentOrder");
    cutPage("tsFourByteCard", "4-байтовая карта", cmbFourByteCardSartbyte, cmbFourByteCardLength,
            cmbFourByteCardOrder, "cmbFourByteCardSartbyte", "cmbFourByteCardLength", "cmbFourByteCardOrder");
    cutPage("tsEightByteCard", "8-байтовая карта", cmbEightByteCardSartbyte, cmbEightByteCardLength,
            cmbEightByteCardOrder, "cmbEightByteCardSartbyte", "cmbEightByteCardLength",
            "cmbEightByteCardOrder");
    cutLabels.align();
    prCardWiegandSettings->setCurrentWidget(tsContent);
    frameColumn->addWidget(prCardWiegandSettings);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnReadCard = makeButton("btnReadCard", "Считать", tag, frame);
    btnWriteCard = makeButton("btnWriteCard", "Записать", tag, frame);
    buttons->addWidget(btnReadCard);
    buttons->addWidget(btnWriteCard);
    frameColumn->addLayout(buttons);
    column->addWidget(frame);
    column->addStretch(1);
}

bool TParameterPages::sePulseWidth2KeyPress(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const QString text = static_cast<const QKeyEvent&>(event).text();
    return text == QLatin1String("+") || text == QLatin1String("-");
}

bool TParameterPages::eventFilter(QObject* watched, QEvent* event) {
    if (sePulseWidth2KeyPress(*event))
        return true;
    return QObject::eventFilter(watched, event);
}
