/*
 * Holds the controls of the five parameter pages, each described by a PageDescription listing its
 * bindings from a control to a named reader value. fill moves a TQRReader record into the
 * controls, collect moves them back into a record and throws EConvertError on text it cannot send.
 * Each control keeps a snapshot property holding its shown value at the last read or write, and
 * trackChanges enables a page's write button while any visible control of its group differs. The
 * constructor sets groups, builds pages, assigns write buttons, fills the coded lists and only
 * then connects the change handlers.
 */
#include "pages/ParameterPages.h"

#include "base/AppError.h"
#include "config/ConfigFileFamily.h"
#include "pages/PageValues.h"
#include "reader/HexText.h"
#include "seams/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

// Name of the dynamic property holding a control's valueText at its last snapshot.
const char* const TParameterPages::SnapshotProperty = "snapshot";

namespace {
// Signals are blocked so refilling fires no change handler, and the list ends with no selection
// until a fill sets one.
void fillItems(QComboBox* list, const std::vector<ShownItem>& items) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ShownItem& item : items)
        list->addItem(item.text, item.value);
    list->setCurrentIndex(-1);
}
} // namespace

TParameterPages::TParameterPages(QObject* parent, const Contents& contents, TModeView mode)
    : QObject(parent) {
    setObjectName("ParameterPages");
    Simple.group = BlockGroup::Simple;
    Device.group = BlockGroup::Device;
    Wiegand.group = BlockGroup::Wiegand;
    QR.group = BlockGroup::QR;
    Card.group = BlockGroup::Card;
    // Four content frames feed the five descriptions; the write buttons assigned below must
    // already exist after these calls.
    buildSimplePage(contents[0]);
    buildDevicePage(contents[1]);
    buildWiegandPage(contents[2]);
    buildCardPage(contents[3]);
    Simple.writeButton = btnWriteConfDev2;
    Device.writeButton = btnWriteConfDev;
    Wiegand.writeButton = btnWriteWiegand;
    QR.writeButton = btnWriteQR;
    Card.writeButton = btnWriteCard;
    // Coded lists are filled before the change handlers are connected.
    rebuildCodedLists(mode);
    connectChangeHandlers();
    // These six number boxes get this object as their event filter.
    for (QSpinBox* number :
         {sePulseWidth2, sePulseInterval2, sePulseWidth, sePulseInterval, seStartBlock, seStartByte})
        number->installEventFilter(this);
}

// The value name must match a known reader value; the assertion checks that only in debug builds.
void TParameterPages::bind(PageDescription& page, QWidget* control, const char* value, BindingKind kind) {
    const ReaderValue* bound = FindReaderValue(QLatin1String(value));
    Q_ASSERT(bound);
    page.controls.push_back({control, bound, kind});
    // Uncoded lists get their fixed items once here; coded lists are filled by rebuildCodedLists
    // for the mode.
    if (bound->kind == ValueKind::List && !bound->coded)
        fillItems(static_cast<QComboBox*>(control), OfferedItems(*bound));
}

void TParameterPages::connectChangeHandlers() {
    for (PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card}) {
        // One handler per page, shared by every list, number box and line edit bound on it.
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

// The mode decides which items OfferedItems offers; each list is left with no selection.
void TParameterPages::rebuildCodedLists(TModeView mode) {
    for (const PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card})
        for (const ControlBinding& binding : page->controls)
            if (binding.kind == BindingKind::Coded)
                fillItems(static_cast<QComboBox*>(binding.control),
                          OfferedItems(*binding.value, mode == modeSimple));
}

// An empty string is a valid snapshot: a list's shown index such as "3" never equals it, so the
// device write button stays enabled, while an empty address box would still compare equal.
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
            const int index = binding.value->number(record);
            // A stored index past the list, e.g. 5 with four items, shows no selection rather than
            // a wrong item.
            list->setCurrentIndex(index < list->count() ? index : -1);
            break;
        }
        case BindingKind::Coded: {
            auto* list = static_cast<QComboBox*>(control);
            // A code with no matching item gives findData -1, so the list shows no selection and
            // collect will refuse it.
            list->setCurrentIndex(list->findData(binding.value->number(record)));
            break;
        }
        case BindingKind::Number:
            static_cast<QSpinBox*>(control)->setValue(binding.value->number(record));
            break;
        case BindingKind::Text:
        case BindingKind::HexText:
            static_cast<QLineEdit*>(control)->setText(binding.value->text(record));
            break;
        case BindingKind::DecimalText:
            static_cast<QLineEdit*>(control)->setText(QString::number(binding.value->number(record)));
            break;
        case BindingKind::Check:
            // Only the value 1 checks the box; any other number leaves it clear.
            static_cast<QCheckBox*>(control)->setChecked(binding.value->number(record) == 1);
            break;
        }
        // A value this reader does not hold stays in view but cannot be changed, so a write
        // never offers what the reader would not get.
        if (binding.value->carrier != Carrier::Every) {
            // A carried value re-enables the control and clears its tooltip, so switching readers
            // undoes an earlier disable.
            const bool carried = Carries(*binding.value, record);
            control->setEnabled(carried);
            control->setToolTip(carried ? QString() : NotCarriedText(*binding.value, record, true));
        }
    }
    // The card lists are set last, so their check boxes decide whether they are enabled.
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
    // An unknown family leaves the field as it was.
    if (const QString family = CardFamilyName(record.FReaderModel); !family.isEmpty())
        field->setText(family);
}

// Bindings are written in order, so a throw leaves earlier fields already set in the caller's
// record.
void TParameterPages::collect(const PageDescription& page, TQRReader& record) const {
    for (const ControlBinding& binding : page.controls) {
        QWidget* control = binding.control;
        switch (binding.kind) {
        case BindingKind::Index: {
            const int index = static_cast<QComboBox*>(control)->currentIndex();
            // No selection is sent as 255.
            binding.value->setNumber(record, index < 0 ? 255 : index);
            break;
        }
        case BindingKind::Coded: {
            const auto* list = static_cast<QComboBox*>(control);
            // An unselected coded list stops the whole collect with a message naming its label.
            if (list->currentIndex() < 0)
                throw EConvertError(NoSelectionMessage(QString::fromUtf8(binding.value->label)));
            binding.value->setNumber(record, list->currentData().toInt());
            break;
        }
        case BindingKind::Number:
            binding.value->setNumber(record, NumberBoxValue(*static_cast<QSpinBox*>(control)));
            break;
        case BindingKind::HexText:
            // The pairs the reader will take must be hexadecimal before anything is sent.
            HexPairs(static_cast<QLineEdit*>(control)->text(), std::size_t(binding.value->size));
            [[fallthrough]];
        case BindingKind::Text:
            binding.value->setText(record, static_cast<QLineEdit*>(control)->text());
            break;
        case BindingKind::DecimalText:
            // The range comes from the bound value, e.g. with 0..255 the text "300" throws and
            // nothing is sent.
            binding.value->setNumber(record, StrToIntInRange(static_cast<QLineEdit*>(control)->text(),
                                                             binding.value->low, binding.value->high));
            break;
        case BindingKind::Check:
            binding.value->setNumber(record, static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0);
            break;
        }
    }
}

// These strings only serve snapshot comparison: lists compare by index, not by item data, and a
// check box as "-1" or "0".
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

// A control with no snapshot yet counts as changed, so a write button is enabled before any read;
// hidden controls are skipped.
bool TParameterPages::TaggedControlsUnchanged(BlockGroup group) const {
    for (const PageDescription* page : {&Simple, &Device, &Wiegand, &QR, &Card}) {
        for (const ControlBinding& binding : page->controls) {
            if (page->group != group || binding.control->isHidden())
                continue;
            const QVariant snapshot = binding.control->property(SnapshotProperty);
            if (!snapshot.isValid() || snapshot.toString() != valueText(binding.control))
                return false;
        }
    }
    return true;
}

void TParameterPages::trackChanges(const PageDescription& page) {
    page.writeButton->setEnabled(!TaggedControlsUnchanged(page.group));
}

// The list follows its check box only; carrier state set by fill is not consulted here.
void TParameterPages::setCardListEnabled(QCheckBox* check, QComboBox* list) {
    list->setEnabled(check->isChecked());
}

// Each card check box click re-enables its list, then runs the same handler as the card page's
// read and write.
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
