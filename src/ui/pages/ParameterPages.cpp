#include "pages/ParameterPages.h"

#include "base/AppError.h"
#include "config/ReaderFields.h"
#include "pages/PageValues.h"
#include "reader/HexText.h"
#include "seams/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

const char* const TParameterPages::SnapshotProperty = "snapshot";

namespace {
// The lists whose items carry codes take their items from the core's table; the simple mode
// offers three of the Wiegand formats.
const std::vector<int> SimpleWiegandFormats = {26, 34, 44};

void fillCoded(QComboBox* list, std::span<const ValueChoice> items, const std::vector<int>& only = {}) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ValueChoice& item : items)
        if (only.empty() || std::find(only.begin(), only.end(), item.value) != only.end())
            list->addItem(QString::fromUtf8(item.text), item.value);
    list->setCurrentIndex(-1);
}

// The numbers a settable value takes, each its own code.
void fillNumbered(QComboBox* list, const char* settable) {
    const SettableField& field = *FindSettableField(QLatin1String(settable));
    const QSignalBlocker quiet(list);
    list->clear();
    for (int code = field.low; code <= field.high; ++code)
        list->addItem(QString::number(code), code);
    list->setCurrentIndex(-1);
}

int fieldValue(const TQRReader& record, const RecordField& field) {
    if (auto byte = std::get_if<std::uint8_t TQRReader::*>(&field))
        return record.**byte;
    if (auto number = std::get_if<std::int32_t TQRReader::*>(&field))
        return record.**number;
    return 0;
}

void setFieldValue(TQRReader& record, const RecordField& field, int value) {
    if (auto byte = std::get_if<std::uint8_t TQRReader::*>(&field))
        record.** byte = std::uint8_t(value);
    else if (auto number = std::get_if<std::int32_t TQRReader::*>(&field))
        record.** number = value;
}
} // namespace

TParameterPages::TParameterPages(QObject* parent, const Contents& contents, TModeView mode)
    : QObject(parent) {
    setObjectName("ParameterPages");
    buildSimplePage(contents[0]);
    buildDevicePage(contents[1]);
    buildWiegandPage(contents[2]);
    buildCardPage(contents[3]);
    describeGroups();
    rebuildCodedLists(mode);
    connectChangeHandlers();
    for (QSpinBox* number :
         {sePulseWidth2, sePulseInterval2, sePulseWidth, sePulseInterval, seStartBlock, seStartByte})
        number->installEventFilter(this);
}

void TParameterPages::describeGroups() {
    using K = BindingKind;
    using R = TQRReader;
    Simple = {PageTag::Simple,
              btnWriteConfDev2,
              {
                  {cmbKeyLght2, K::Index, &R::FKeyLight, "Подсветка клавиш"},
                  {sePulseWidth2, K::Number, &R::FWiegandPulseWidth, "Ширина импульса"},
                  {sePulseInterval2, K::Number, &R::FWiegandPulseInterval, "Интервал импульсов"},
                  {cmbWiegandFormat2, K::Coded, &R::FWiegandFormat, "Wiegand формат"},
              }};
    Device = {PageTag::Device,
              btnWriteConfDev,
              {
                  {edtRSAddress, K::DecimalText, &R::FRSAddress, "RS485 адрес", 0, 255},
                  {cmbBaud, K::Index, &R::FBaud, "Cкорость передачи"},
                  {cmbHIDKeyboard, K::Index, &R::FKeyboardDataChannel, "HID-клавиатура"},
                  {cmbRSFuncSwitch, K::Index, &R::FRSDataChannel, "RS485 функц-й переключатель"},
                  {cmbRSAutoUpload, K::Index, &R::FRSActiveUpload, "RS485 автоматическая загрузка"},
                  {cmbKeyLght, K::Index, &R::FKeyLight, "Подсветка клавиш"},
              }};
    Wiegand = {PageTag::Wiegand,
               btnWriteWiegand,
               {
                   {sePulseWidth, K::Number, &R::FWiegandPulseWidth, "Ширина импульса"},
                   {sePulseInterval, K::Number, &R::FWiegandPulseInterval, "Интервал импульсов"},
                   {cmbWhetherToCheck, K::Index, &R::FWiegandWhetherToCheck, "Четность"},
                   {cmbOutputFormat, K::Index, &R::FWiegandOutputFormat, "Выходной формат"},
                   {cmbWiegandFormat, K::Coded, &R::FWiegandFormat, "Wiegand формат"},
               }};
    QR = {PageTag::QR,
          btnWriteQR,
          {
              {cmbOperatingMode, K::Coded, &R::FQROperatingMode, "Режим QR-кода"},
              {cmbRepeatSwipeTime, K::Index, &R::FQRRepeatSwipeTime, "Повторное считывание"},
          }};
    Card = {PageTag::Card,
            btnWriteCard,
            {
                {edtCPUCardDFID, K::HexText, &R::FCPUCardDFID, "ID каталога", 2},
                {edtCPUCardEFID, K::DecimalText, &R::FCPUCardEFID, "ID файла", 0, 65535},
                {edtCPUUserKey, K::HexText, &R::FCPUUserKey, "CPU ключ", 16},
                {seStartBlock, K::Number, &R::FMFCardBlockNumber, "Начальный блок"},
                {seStartByte, K::Number, &R::FMFOffsetWithinCardBlock, "Начальный байт"},
                {edtMFUserKey, K::HexText, &R::FMFCardSecretKey, "MF ключ", 6},
                {cbNFCSwitch, K::Check, &R::FNFCSwitch, "Включение NFC"},
                {cmbPriorChoice, K::Index, &R::FPriorChoice, "Выбор приоритета"},
                {cbCPUCard, K::Check, &R::FCPUCard, "CPU карта"},
                {cmbCPUCard, K::Index, &R::FReadCPUCard, "CPU карта"},
                {cbMFCard, K::Check, &R::FMFCard, "MF карта"},
                {cmbMFCard, K::Index, &R::FReadMFCard, "MF карта"},
                {cbIDCard, K::Check, &R::FIDCard, "ID карта"},
                {cmbIDCard, K::Index, &R::FReadIDCard, "ID карта"},
                {cbAplusCard, K::Check, &R::FAplusCard, "Aplus карта"},
                {cmbAplusCard, K::Index, &R::FReadAplusCard, "Aplus карта"},
                {cmbContentSartbyte, K::Coded, &R::FContentSartbyte, "Данные: начальный байт"},
                {cmbContentLength, K::Coded, &R::FContentLength, "Данные: длина"},
                {cmbContentOrder, K::Index, &R::FContentOrder, "Данные: порядок"},
                {cmbFourByteCardSartbyte, K::Coded, &R::FFourByteCardSartbyte,
                 "4-байтовая карта: начальный байт"},
                {cmbFourByteCardLength, K::Coded, &R::FFourByteCardLength, "4-байтовая карта: длина"},
                {cmbFourByteCardOrder, K::Index, &R::FFourByteCardOrder, "4-байтовая карта: порядок"},
                {cmbEightByteCardSartbyte, K::Coded, &R::FEightByteCardSartbyte,
                 "8-байтовая карта: начальный байт"},
                {cmbEightByteCardLength, K::Coded, &R::FEightByteCardLength, "8-байтовая карта: длина"},
                {cmbEightByteCardOrder, K::Index, &R::FEightByteCardOrder, "8-байтовая карта: порядок"},
            }};
    for (const PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card})
        for (const ControlBinding& binding : page->controls)
            binding.control->setProperty("tag", page->tag);
}

void TParameterPages::connectChangeHandlers() {
    for (PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card}) {
        auto handler = Guarded([this, page] { trackChanges(*page); });
        for (const ControlBinding& binding : page->controls) {
            if (auto* list = qobject_cast<QComboBox*>(binding.control))
                connect(list, &QComboBox::currentIndexChanged, this, handler);
            else if (auto* number = qobject_cast<QSpinBox*>(binding.control))
                connect(number, &QSpinBox::textChanged, this, handler);
            else if (auto* text = qobject_cast<QLineEdit*>(binding.control))
                connect(text, &QLineEdit::textChanged, this, handler);
        }
    }
    connect(cbCPUCard, &QCheckBox::clicked, this, Guarded([this] { cbCPUCardClick(); }));
    connect(cbMFCard, &QCheckBox::clicked, this, Guarded([this] { cbMFCardClick(); }));
    connect(cbIDCard, &QCheckBox::clicked, this, Guarded([this] { cbIDCardClick(); }));
    connect(cbAplusCard, &QCheckBox::clicked, this, Guarded([this] { cbAplusCardClick(); }));
    connect(cbNFCSwitch, &QCheckBox::clicked, this, Guarded([this] { cbNFCSwitchClick(); }));
}

void TParameterPages::rebuildCodedLists(TModeView mode) {
    fillCoded(cmbOperatingMode, ReaderChoices::QRModes);
    for (QComboBox* list : {cmbWiegandFormat, cmbWiegandFormat2})
        fillCoded(list, ReaderChoices::WiegandFormats,
                  mode == modeDeveloper ? std::vector<int>{} : SimpleWiegandFormats);
    fillNumbered(cmbContentSartbyte, "ContentSartbyte");
    fillNumbered(cmbContentLength, "ContentLength");
    fillNumbered(cmbFourByteCardSartbyte, "FourByteCardSartbyte");
    fillNumbered(cmbFourByteCardLength, "FourByteCardLength");
    fillNumbered(cmbEightByteCardSartbyte, "EightByteCardSartbyte");
    fillNumbered(cmbEightByteCardLength, "EightByteCardLength");
}

void TParameterPages::forgetDeviceSnapshots() {
    for (QWidget* control : {static_cast<QWidget*>(edtRSAddress), static_cast<QWidget*>(cmbBaud),
                             static_cast<QWidget*>(cmbHIDKeyboard)})
        control->setProperty(SnapshotProperty, QString());
}

void TParameterPages::fill(const PageDescription& page, const TQRReader& record) {
    for (const ControlBinding& binding : page.controls) {
        QWidget* control = binding.control;
        switch (binding.kind) {
        case BindingKind::Index: {
            auto* list = static_cast<QComboBox*>(control);
            const int index = fieldValue(record, binding.field);
            list->setCurrentIndex(index < list->count() ? index : -1);
            break;
        }
        case BindingKind::Coded: {
            auto* list = static_cast<QComboBox*>(control);
            list->setCurrentIndex(list->findData(fieldValue(record, binding.field)));
            break;
        }
        case BindingKind::Number:
            static_cast<QSpinBox*>(control)->setValue(fieldValue(record, binding.field));
            break;
        case BindingKind::Text:
        case BindingKind::HexText:
            static_cast<QLineEdit*>(control)->setText(record.*std::get<QString TQRReader::*>(binding.field));
            break;
        case BindingKind::DecimalText:
            static_cast<QLineEdit*>(control)->setText(QString::number(fieldValue(record, binding.field)));
            break;
        case BindingKind::Check:
            static_cast<QCheckBox*>(control)->setChecked(fieldValue(record, binding.field) == 1);
            break;
        }
    }
    if (&page == &Card) {
        setCardListEnabled(cbCPUCard, cmbCPUCard);
        setCardListEnabled(cbMFCard, cmbMFCard);
        setCardListEnabled(cbIDCard, cmbIDCard);
        setCardListEnabled(cbAplusCard, cmbAplusCard);
    } else if (&page == &Device) {
        edtProductKey->setText(record.FProductKey);
        edtFirmwareVersion->setText(record.FFirmwareVersion);
        edtModel->setText(record.FModelName);
        showCardFormat(edtCardFormat, record);
    } else if (&page == &Simple) {
        edtFirmwareVersion2->setText(record.FFirmwareVersion);
        edtModel2->setText(record.FModelName);
        showCardFormat(edtCardFormat2, record);
    }
}

void TParameterPages::showCardFormat(QLineEdit* field, const TQRReader& record) {
    if (record.FReaderModel == 0)
        field->setText(QStringLiteral("EM-Marine"));
    else if (record.FReaderModel == 1)
        field->setText(QStringLiteral("Mifare"));
}

void TParameterPages::collect(const PageDescription& page, TQRReader& record) const {
    for (const ControlBinding& binding : page.controls) {
        QWidget* control = binding.control;
        switch (binding.kind) {
        case BindingKind::Index: {
            const int index = static_cast<QComboBox*>(control)->currentIndex();
            setFieldValue(record, binding.field, index < 0 ? 255 : index);
            break;
        }
        case BindingKind::Coded: {
            const auto* list = static_cast<QComboBox*>(control);
            if (list->currentIndex() < 0)
                throw EConvertError(NoSelectionMessage(binding.caption));
            setFieldValue(record, binding.field, list->currentData().toInt());
            break;
        }
        case BindingKind::Number:
            setFieldValue(record, binding.field, NumberBoxValue(*static_cast<QSpinBox*>(control)));
            break;
        case BindingKind::HexText:
            // The pairs the reader will take must be hexadecimal before anything is sent.
            HexPairs(static_cast<QLineEdit*>(control)->text(), std::size_t(binding.hexPairs));
            [[fallthrough]];
        case BindingKind::Text:
            record.*std::get<QString TQRReader::*>(binding.field) = static_cast<QLineEdit*>(control)->text();
            break;
        case BindingKind::DecimalText:
            setFieldValue(record, binding.field,
                          StrToIntInRange(static_cast<QLineEdit*>(control)->text(), 0, binding.maximum));
            break;
        case BindingKind::Check:
            setFieldValue(record, binding.field, static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0);
            break;
        }
    }
}

QString TParameterPages::ShownValue(std::uint8_t TQRReader::*field, int value) const {
    for (const PageDescription* page : {&Device, &Wiegand, &QR, &Card}) {
        for (const ControlBinding& binding : page->controls) {
            const auto* bound = std::get_if<std::uint8_t TQRReader::*>(&binding.field);
            if (!bound || *bound != field)
                continue;
            const auto* list = qobject_cast<const QComboBox*>(binding.control);
            const int index = !list ? -1 : binding.kind == BindingKind::Coded ? list->findData(value) : value;
            if (list && index >= 0 && index < list->count())
                return list->itemText(index);
            return QString::number(value);
        }
    }
    return QString::number(value);
}

QString TParameterPages::valueText(const QWidget* control) {
    if (auto* list = qobject_cast<const QComboBox*>(control))
        return QString::number(list->currentIndex());
    if (auto* number = qobject_cast<const QSpinBox*>(control))
        return QString::number(NumberBoxValue(*number));
    if (auto* text = qobject_cast<const QLineEdit*>(control))
        return text->text();
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    return QString();
}

void TParameterPages::saveSnapshot(const PageDescription& page) {
    for (const ControlBinding& binding : page.controls)
        binding.control->setProperty(SnapshotProperty, valueText(binding.control));
}

bool TParameterPages::TaggedControlsUnchanged(int tag) const {
    for (const PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card}) {
        for (const ControlBinding& binding : page->controls) {
            if (binding.control->property("tag").toInt() != tag || binding.control->isHidden())
                continue;
            const QVariant snapshot = binding.control->property(SnapshotProperty);
            if (!snapshot.isValid() || snapshot.toString() != valueText(binding.control))
                return false;
        }
    }
    return true;
}

void TParameterPages::trackChanges(const PageDescription& page) {
    page.writeButton->setEnabled(!TaggedControlsUnchanged(page.tag));
}

void TParameterPages::setCardListEnabled(QCheckBox* check, QComboBox* list) {
    list->setEnabled(check->isChecked());
}

void TParameterPages::cbCPUCardClick() {
    setCardListEnabled(cbCPUCard, cmbCPUCard);
    edtCPUCardDFIDChange();
}

void TParameterPages::cbMFCardClick() {
    setCardListEnabled(cbMFCard, cmbMFCard);
    edtCPUCardDFIDChange();
}

void TParameterPages::cbIDCardClick() {
    setCardListEnabled(cbIDCard, cmbIDCard);
    edtCPUCardDFIDChange();
}

void TParameterPages::cbAplusCardClick() {
    setCardListEnabled(cbAplusCard, cmbAplusCard);
    edtCPUCardDFIDChange();
}
