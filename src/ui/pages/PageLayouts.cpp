// How the parameter pages are laid out: every page is a column of frames, each frame a grid of
// label, field and unit, so labels and fields line up across the frames of a page.
#include "pages/ParameterPages.h"
#include "widgets/ButtonPadding.h"
#include "widgets/LowerBoundSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Widths in pixels: the default field width, the narrow width of identifier and block fields, and
// the width buttons are padded to.
constexpr int FieldWidth = 190;
constexpr int ShortField = 80;
constexpr int ButtonWidth = 110;
// Vertical gap between rows, shared by every form grid and by the card page's own grids.
constexpr int RowSpacing = 7;

// The tags of the frames, their labels and buttons, and of the information fields: the
// window's marks, never compared.
namespace FrameTag {
// The simple page passes 0 for its frames, labels and buttons, so those carry no tag; its
// information fields still get the Information tag.
constexpr int Information = 100;
constexpr int Device = 121;
constexpr int Wiegand = 123;
constexpr int QR = 125;
constexpr int Card = 127;
} // namespace FrameTag

// Appended to both pulse hints on the simple page.
const QString PulseNote =
    QStringLiteral("Для настройки считывателя под сторонние контроллеры смотрите документацию "
                   "соответствующего контроллера");

// The hint of a number box: its label and its range.
QString parameterHint(const ReaderValue& value) {
    // Filled from the value table: the value's shown label, its low and high limits, and the note
    // above.
    return QStringLiteral(
               "Параметр \"%1\"\r\nА. Значение - \"Диапазон от %2 до %3\"\r\nБ. Информация - \"%4\"")
        .arg(value.shownLabel())
        .arg(value.low)
        .arg(value.high)
        .arg(PulseNote);
}

// Every name the pages pass must be in the value table; a missing one stops a debug build at the
// assertion.
const ReaderValue& valueNamed(const char* name) {
    const ReaderValue* value = FindReaderValue(QLatin1String(name));
    Q_ASSERT(value);
    return *value;
}

// Sets the object name and returns the same widget, so creating and naming fit in one expression
// and keep the widget's own type.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A tag of 0 leaves the widget without the property at all, rather than storing 0.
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
QLabel* withBuddy(QLabel* label, QWidget* field) {
    label->setBuddy(field);
    return label;
}

// At least the given width, wider where an item needs it: no item is cut in the list's field.
void fitWidth(QComboBox* list, int width) {
    // Example: a list fixed at 190 whose items need 230 becomes 230 wide; one whose items need 150
    // stays at 190.
    list->setFixedWidth(std::max(width, list->sizeHint().width()));
}

QComboBox* makeList(const char* name, QWidget* parent) {
    auto* list = named(new QComboBox(parent), name);
    list->setFixedWidth(FieldWidth);
    // Up to 16 items drop down at once before the list scrolls.
    list->setMaxVisibleItems(16);
    return list;
}

QSpinBox* makeNumber(const char* name, int low, int high, QWidget* parent) {
    auto* number = named(new LowerBoundSpinBox(parent), name);
    // The range comes from the caller; number() passes the value table's limits.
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
    // Only the base colour changes; the field's other palette roles stay as they were.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
}

// A read-only information field.
QLineEdit* makeInformation(const char* name, QWidget* parent) {
    QLineEdit* text = makeText(name, parent);
    text->setReadOnly(true);
    showAsDisplayOnly(text);
    // Without focus, tabbing skips the information fields.
    text->setFocusPolicy(Qt::NoFocus);
    setTag(text, FrameTag::Information);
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
    // Example: a font 16 pixels high gives an 18-pixel side, a 36-pixel bitmap at a device pixel
    // ratio of 2, and an "i" of 18*3/4 = 13 pixels.
    const int side = parent->fontMetrics().height() + 2;
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    // The ratio set on the pixmap makes it draw at its logical side on high-density screens.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 200));
    // Inset by half a pixel so the antialiased edge stays inside the bitmap.
    p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    QFont font = parent->font();
    font.setBold(true);
    font.setPixelSize(side * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("i"));
    // The painter must end before the pixmap is handed to the label.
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
    // Grids are kept by pointer, so align must run after every row is added and while the grids
    // still exist.
    void add(QGridLayout* grid) { grids_.push_back(grid); }
    void align() const {
        // Example: labels 90 and 140 wide in one frame and 120 in another give all three grids a
        // first column of at least 140.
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
    // The layout is created on the frame, which owns it. Stretch on the empty column 3 keeps the
    // other columns at their natural width and takes the extra space.
    FormGrid(QWidget* frame, LabelColumn& labels) : grid_(new QGridLayout(frame)) {
        grid_->setHorizontalSpacing(12);
        grid_->setVerticalSpacing(RowSpacing);
        grid_->setColumnStretch(3, 1);
        labels.add(grid_);
    }

    // Each call fills the next row; the trailing widgets go into column 2 inside their own
    // horizontal box, followed by a stretch.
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
        // The buttons' row spans all four columns, so the leading stretch pushes the buttons to
        // the right edge of the frame.
        grid_->addLayout(box, row_++, 0, 1, 4);
    }

private:
    QGridLayout* grid_;
    int row_ = 0;
};

// No outer margins and 12 pixels between frames; the layout is owned by content.
QVBoxLayout* pageColumn(QWidget* content) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

QFont monospaced(const QWidget* reference) {
    // The system fixed-width font at the point size of the reference widget, so the key fields
    // match their neighbours' text size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(reference->font().pointSizeF());
    return font;
}
} // namespace

QLabel* TParameterPages::label(const char* value, QWidget* parent) const {
    // A label's text is the value's shown label followed by a colon.
    return makeLabel(valueNamed(value).shownLabel() + u':', 0, parent);
}

QComboBox* TParameterPages::list(PageDescription& page, const char* value, const char* name,
                                 QWidget* parent) {
    QComboBox* list = makeList(name, parent);
    const ReaderValue& bound = valueNamed(value);
    // An uncoded list value binds by item index; a coded list and any value of another kind bind
    // through codes.
    bind(page, list, value,
         bound.kind == ValueKind::List && !bound.coded ? BindingKind::Index : BindingKind::Coded);
    // Runs after bind, so the width is measured with whatever items the binding gave the list.
    fitWidth(list, list->minimumWidth());
    return list;
}

QSpinBox* TParameterPages::number(PageDescription& page, const char* value, const char* name,
                                  QWidget* parent) {
    // The box's range runs from the value's low limit to its high limit in the table.
    QSpinBox* number = makeNumber(name, valueNamed(value).low, valueNamed(value).high, parent);
    bind(page, number, value, BindingKind::Number);
    return number;
}

QLineEdit* TParameterPages::text(PageDescription& page, const char* value, const char* name,
                                 QWidget* parent) {
    QLineEdit* text = makeText(name, parent);
    const ReaderValue& bound = valueNamed(value);
    // A value that is not text is edited as decimal text, a HexText value as hex, and any other
    // text value as plain text.
    bind(page, text, value,
         !bound.isText()                    ? BindingKind::DecimalText
         : bound.kind == ValueKind::HexText ? BindingKind::HexText
                                            : BindingKind::Text);
    return text;
}

QCheckBox* TParameterPages::check(PageDescription& page, const char* value, const char* name,
                                  QWidget* parent) {
    // The check box's caption is the value's shown label, so it needs no separate label.
    auto* check = named(new QCheckBox(valueNamed(value).shownLabel(), parent), name);
    bind(page, check, value, BindingKind::Check);
    return check;
}

void TParameterPages::buildSimplePage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    // One label column spans both frames, so the information fields and the settings fields share
    // one left edge.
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
    cmbWiegandFormat2 = list(Simple, "WiegandFormat", "cmbWiegandFormat2", settings);
    sePulseWidth2 = number(Simple, "WiegandPulseWidth", "sePulseWidth2", settings);
    sePulseInterval2 = number(Simple, "WiegandPulseInterval", "sePulseInterval2", settings);
    // Both the list and its label are kept as members, so the configuration page can show them for
    // a reader with a keypad.
    cmbKeyLght2 = list(Simple, "KeyLight", "cmbKeyLght2", settings);
    lbKeyLght2 = named(label("KeyLight", settings), "lbKeyLght2");
    rows.add(label("WiegandFormat", settings), cmbWiegandFormat2);
    // The pulse rows carry a unit and an info icon whose tooltip holds the parameter hint.
    rows.add(label("WiegandPulseWidth", settings), sePulseWidth2,
             {makeLabel("*10 мкс", 0, settings),
              infoIcon("imgPulseWidthInfo2", parameterHint(valueNamed("WiegandPulseWidth")), settings)});
    rows.add(
        label("WiegandPulseInterval", settings), sePulseInterval2,
        {makeLabel("*100 + 1000 мкс", 0, settings),
         infoIcon("imgPulseIntervalInfo2", parameterHint(valueNamed("WiegandPulseInterval")), settings)});
    rows.add(lbKeyLght2, cmbKeyLght2);
    // Shown for a reader with keypad only, once one is connected.
    lbKeyLght2->hide();
    cmbKeyLght2->hide();
    btnReadConfDev2 = makeButton("btnReadConfDev2", "Считать", 0, settings);
    btnWriteConfDev2 = makeButton("btnWriteConfDev2", "Записать", 0, settings);
    rows.addButtons({btnReadConfDev2, btnWriteConfDev2});
    column->addWidget(settings);
    column->addStretch(1);
    // Aligned only after both frames have all their rows.
    labels.align();

    // An empty row at the foot of the page; its leading stretch keeps anything added to it
    // right-aligned.
    defaultConfRow = new QHBoxLayout;
    defaultConfRow->addStretch(1);
    column->addLayout(defaultConfRow);
}

void TParameterPages::buildDevicePage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    LabelColumn labels;
    // Every frame, label and button here carries the device tag; the information fields keep their
    // own tag.
    const int tag = FrameTag::Device;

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
    edtRSAddress = text(Device, "RSAddress", "edtRSAddress", settings);
    cmbBaud = list(Device, "Baud", "cmbBaud", settings);
    cmbHIDKeyboard = list(Device, "KeyboardDataChannel", "cmbHIDKeyboard", settings);
    cmbRSFuncSwitch = list(Device, "RSDataChannel", "cmbRSFuncSwitch", settings);
    cmbRSAutoUpload = list(Device, "RSActiveUpload", "cmbRSAutoUpload", settings);
    cmbKeyLght = list(Device, "KeyLight", "cmbKeyLght", settings);
    rows.add(label("RSAddress", settings), edtRSAddress);
    rows.add(label("Baud", settings), cmbBaud);
    rows.add(label("KeyboardDataChannel", settings), cmbHIDKeyboard);
    rows.add(label("RSDataChannel", settings), cmbRSFuncSwitch);
    rows.add(label("RSActiveUpload", settings), cmbRSAutoUpload);
    rows.add(label("KeyLight", settings), cmbKeyLght);
    btnReadConfDev = makeButton("btnReadConfDev", "Считать", tag, settings);
    btnWriteConfDev = makeButton("btnWriteConfDev", "Записать", tag, settings);
    rows.addButtons({btnReadConfDev, btnWriteConfDev});
    column->addWidget(settings);
    column->addStretch(1);
    labels.align();

    // The same empty right-aligned row as on the simple page, kept in confFilesRow.
    confFilesRow = new QHBoxLayout;
    confFilesRow->addStretch(1);
    column->addLayout(confFilesRow);
}

void TParameterPages::buildWiegandPage(QWidget* content) {
    QVBoxLayout* column = pageColumn(content);
    // One label column serves both frames on the page, Wiegand and QR.
    LabelColumn labels;

    const int wtag = FrameTag::Wiegand;
    QGroupBox* wiegand = makeFrame("gbWiegand", "  Настройки Wiegand  ", wtag, content);
    FormGrid rows(wiegand, labels);
    cmbOutputFormat = list(Wiegand, "WiegandOutputFormat", "cmbOutputFormat", wiegand);
    cmbWhetherToCheck = list(Wiegand, "WiegandWhetherToCheck", "cmbWhetherToCheck", wiegand);
    cmbWiegandFormat = list(Wiegand, "WiegandFormat", "cmbWiegandFormat", wiegand);
    sePulseWidth = number(Wiegand, "WiegandPulseWidth", "sePulseWidth", wiegand);
    sePulseInterval = number(Wiegand, "WiegandPulseInterval", "sePulseInterval", wiegand);
    rows.add(label("WiegandOutputFormat", wiegand), cmbOutputFormat);
    rows.add(label("WiegandWhetherToCheck", wiegand), cmbWhetherToCheck);
    rows.add(label("WiegandFormat", wiegand), cmbWiegandFormat);
    rows.add(label("WiegandPulseWidth", wiegand), sePulseWidth, {makeLabel("*10 мкс", wtag, wiegand)});
    rows.add(label("WiegandPulseInterval", wiegand), sePulseInterval,
             {makeLabel("*100 + 1000 мкс", wtag, wiegand)});
    btnReadWiegand = makeButton("btnReadWiegand", "Считать", wtag, wiegand);
    btnWriteWiegand = makeButton("btnWriteWiegand", "Записать", wtag, wiegand);
    rows.addButtons({btnReadWiegand, btnWriteWiegand});
    column->addWidget(wiegand);

    const int qtag = FrameTag::QR;
    QGroupBox* qr = makeFrame("gbQR", "  Настройки QR-кода  ", qtag, content);
    FormGrid qrRows(qr, labels);
    cmbOperatingMode = list(QR, "QROperatingMode", "cmbOperatingMode", qr);
    // The fixed width from makeList is lifted and the list sizes to its contents, so long mode
    // names are not cut.
    cmbOperatingMode->setMinimumWidth(0);
    cmbOperatingMode->setMaximumWidth(QWIDGETSIZE_MAX);
    cmbOperatingMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbRepeatSwipeTime = list(QR, "QRRepeatSwipeTime", "cmbRepeatSwipeTime", qr);
    qrRows.add(label("QROperatingMode", qr), cmbOperatingMode);
    QLabel* repeat = label("QRRepeatSwipeTime", qr);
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
    const int tag = FrameTag::Card;
    QGroupBox* frame = makeFrame("gbCardReader", "  Настройки считывателя карт  ", tag, content);
    // The card page uses its own grids and no label column, as its rows hold two label-and-field
    // pairs side by side.
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setSpacing(10);

    // Identifiers and keys: shown as the reader holds them, sent back unchanged.
    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(8);
    keys->setVerticalSpacing(RowSpacing);
    edtCPUCardDFID = text(Card, "CPUCardDFID", "edtCPUCardDFID", frame);
    edtCPUCardEFID = text(Card, "CPUCardEFID", "edtCPUCardEFID", frame);
    edtCPUUserKey = text(Card, "CPUUserKey", "edtCPUUserKey", frame);
    edtMFUserKey = text(Card, "MFCardSecretKey", "edtMFUserKey", frame);
    // The two identifier fields take the narrow 80-pixel width, as do the block and offset boxes
    // below.
    edtCPUCardDFID->setFixedWidth(ShortField);
    edtCPUCardEFID->setFixedWidth(ShortField);
    for (QLineEdit* field : {edtCPUCardDFID, edtCPUCardEFID, edtCPUUserKey, edtMFUserKey}) {
        field->setReadOnly(true);
        // The monospaced font is set here, before the key widths below are measured with it.
        field->setFont(monospaced(frame));
        showAsDisplayOnly(field);
    }
    const QFontMetrics digits(edtCPUUserKey->font());
    // Room for 32 and for 12 characters of the monospaced font, plus 16 pixels for the field's
    // frame.
    edtCPUUserKey->setFixedWidth(digits.horizontalAdvance(QString(32, 'D')) + 16);
    edtMFUserKey->setFixedWidth(digits.horizontalAdvance(QString(12, 'D')) + 16);
    seStartBlock = number(Card, "MFCardBlockNumber", "seStartBlock", frame);
    seStartByte = number(Card, "MFOffsetWithinCardBlock", "seStartByte", frame);
    seStartBlock->setFixedWidth(ShortField);
    seStartByte->setFixedWidth(ShortField);
    keys->addWidget(withBuddy(label("CPUCardDFID", frame), edtCPUCardDFID), 0, 0);
    keys->addWidget(edtCPUCardDFID, 0, 1);
    keys->addWidget(makeLabel("(Hex)", tag, frame), 0, 2);
    // The block and offset boxes stand in columns 4 and 5, to the right of the identifiers.
    keys->addWidget(withBuddy(label("MFCardBlockNumber", frame), seStartBlock), 0, 4);
    keys->addWidget(seStartBlock, 0, 5);
    keys->addWidget(withBuddy(label("CPUCardEFID", frame), edtCPUCardEFID), 1, 0);
    keys->addWidget(edtCPUCardEFID, 1, 1);
    keys->addWidget(makeLabel("(Dec)", tag, frame), 1, 2);
    keys->addWidget(withBuddy(label("MFOffsetWithinCardBlock", frame), seStartByte), 1, 4);
    keys->addWidget(seStartByte, 1, 5);
    keys->addWidget(withBuddy(label("CPUUserKey", frame), edtCPUUserKey), 2, 0);
    // The key fields span from column 1 to the end, left-aligned, so their fixed widths are kept.
    keys->addWidget(edtCPUUserKey, 2, 1, 1, 6, Qt::AlignLeft);
    keys->addWidget(withBuddy(label("MFCardSecretKey", frame), edtMFUserKey), 3, 0);
    keys->addWidget(edtMFUserKey, 3, 1, 1, 6, Qt::AlignLeft);
    // Column 3 stays empty as a 24-pixel gap between the two pairs; column 6 takes the extra
    // width.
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
    // Lays out one card type: its check box and its report list side by side at the given row and
    // column, both bound to the card page.
    auto cardRow = [&](int row, int col, QCheckBox*& type, QComboBox*& report, const char* typeValue,
                       const char* reportValue, const char* checkName, const char* listName) {
        type = check(Card, typeValue, checkName, frame);
        report = list(Card, reportValue, listName, frame);
        fitWidth(report, ListWidth);
        // The check box stands where a label would; the list takes its caption as its name.
        report->setAccessibleName(type->text());
        types->addWidget(type, row, col);
        types->addWidget(report, row, col + 1);
    };
    // CPU and MF cards fill columns 0 and 1 of rows 0 and 1, ID and Aplus cards columns 3 and 4,
    // with column 2 as a 12-pixel gap.
    cardRow(0, 0, cbCPUCard, cmbCPUCard, "CPUCard", "ReadCPUCard", "cbCPUCard", "cmbCPUCard");
    cardRow(1, 0, cbMFCard, cmbMFCard, "MFCard", "ReadMFCard", "cbMFCard", "cmbMFCard");
    cardRow(0, 3, cbIDCard, cmbIDCard, "IDCard", "ReadIDCard", "cbIDCard", "cmbIDCard");
    cardRow(1, 3, cbAplusCard, cmbAplusCard, "AplusCard", "ReadAplusCard", "cbAplusCard", "cmbAplusCard");
    cmbPriorChoice = list(Card, "PriorChoice", "cmbPriorChoice", frame);
    // Its items are longer than the report lists'; it may reach into the gap beside them.
    cmbPriorChoice->setMinimumWidth(0);
    cmbPriorChoice->setMaximumWidth(QWIDGETSIZE_MAX);
    cmbPriorChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    types->addWidget(withBuddy(label("PriorChoice", frame), cmbPriorChoice), 2, 0);
    types->addWidget(cmbPriorChoice, 2, 1, 1, 2, Qt::AlignLeft);
    cbNFCSwitch = check(Card, "NFCSwitch", "cbNFCSwitch", frame);
    // The NFC box sits beside the priority list in columns 3 and 4 of row 2.
    types->addWidget(cbNFCSwitch, 2, 3, 1, 2);
    types->setColumnMinimumWidth(2, 12);
    types->setColumnStretch(5, 1);
    frameColumn->addLayout(types);

    // The output cuts of the data, 4-byte and 8-byte card numbers.
    prCardWiegandSettings = named(new QTabWidget(frame), "prCardWiegandSettings");
    LabelColumn cutLabels;
    // Each cut's values and lists are named by its prefix: ContentSartbyte in cmbContentSartbyte.
    auto cutPage = [&](const char* pageName, const QString& caption, const QString& prefix, QComboBox*& start,
                       QComboBox*& length, QComboBox*& order) {
        auto* page = named(new QWidget, pageName);
        FormGrid rows(page, cutLabels);
        QComboBox** lists[] = {&start, &length, &order};
        const char* suffixes[] = {"Sartbyte", "Length", "Order"};
        for (int i = 0; i < 3; ++i) {
            // Example: prefix Content gives the value ContentSartbyte and the list
            // cmbContentSartbyte; the byte array holds the Latin-1 name while both calls use it.
            const QByteArray value = (prefix + QLatin1String(suffixes[i])).toLatin1();
            *lists[i] = list(Card, value.constData(), ("cmb" + value).constData(), page);
            fitWidth(*lists[i], ListWidth);
            rows.add(label(value.constData(), page), *lists[i]);
        }
        prCardWiegandSettings->addTab(page, caption);
        return page;
    };
    tsContent =
        cutPage("tsContent", "Данные", "Content", cmbContentSartbyte, cmbContentLength, cmbContentOrder);
    cutPage("tsFourByteCard", "4-байтовая карта", "FourByteCard", cmbFourByteCardSartbyte,
            cmbFourByteCardLength, cmbFourByteCardOrder);
    cutPage("tsEightByteCard", "8-байтовая карта", "EightByteCard", cmbEightByteCardSartbyte,
            cmbEightByteCardLength, cmbEightByteCardOrder);
    // Aligned across the three tabs, so their labels keep one width when the tab changes.
    cutLabels.align();
    prCardWiegandSettings->setCurrentWidget(tsContent);
    frameColumn->addWidget(prCardWiegandSettings);

    auto* buttons = new QHBoxLayout;
    // The stretch pushes the read and write buttons to the right edge of the frame.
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
    // Only key presses count; any other event gives false.
    if (event.type() != QEvent::KeyPress)
        return false;
    const QString text = static_cast<const QKeyEvent&>(event).text();
    // A press counts only when its text is exactly a plus or a minus sign.
    return text == QLatin1String("+") || text == QLatin1String("-");
}

bool TParameterPages::eventFilter(QObject* watched, QEvent* event) {
    // Every object this filter watches loses plus and minus key presses; all other events go on to
    // QObject's filter.
    if (sePulseWidth2KeyPress(*event))
        return true;
    return QObject::eventFilter(watched, event);
}
