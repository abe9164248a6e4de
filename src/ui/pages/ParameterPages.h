#pragma once

#include "access/ModeView.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// How a control stands for its record field.
enum class BindingKind {
    Index,       // fixed list: the field is the selected index (255 without a selection)
    Coded,       // list whose items carry codes: the field is the selected item's code
    Number,      // number box
    Text,        // text field holding the field's text
    HexText,     // text field of hexadecimal pairs, checked before it is sent
    DecimalText, // text field holding an integer field in decimal
    Check,       // check box: 1 checked, 0 not
};

// One tracked control: the reader value it shows, from the reader catalogue.
struct ControlBinding {
    QWidget* control = nullptr;
    const ReaderValue* value = nullptr;
    BindingKind kind = BindingKind::Text;
};

// One page group: its write button and its controls in snapshot order.
struct PageDescription {
    BlockGroup group = BlockGroup::All;
    QPushButton* writeButton = nullptr;
    std::vector<ControlBinding> controls;
};

// The parameter pages: their controls, the description of each group, snapshots and change
// tracking. Reader traffic stays with the window; this class only moves values between the
// controls and records.
class TParameterPages : public QObject {
    Q_OBJECT
public:
    // The content areas of the simple, device, Wiegand and QR, and card pages.
    using Contents = std::array<QWidget*, 4>;
    TParameterPages(QObject* parent, const Contents& contents, TModeView mode);

    // Simple page.
    QComboBox* cmbWiegandFormat2 = nullptr;
    QSpinBox* sePulseWidth2 = nullptr;
    QSpinBox* sePulseInterval2 = nullptr;
    QComboBox* cmbKeyLght2 = nullptr;
    QLabel* lbKeyLght2 = nullptr;
    QLineEdit* edtModel2 = nullptr;
    QLineEdit* edtFirmwareVersion2 = nullptr;
    QLineEdit* edtCardFormat2 = nullptr;
    QPushButton* btnReadConfDev2 = nullptr;
    QPushButton* btnWriteConfDev2 = nullptr;
    // Room for the factory default command of the configuration files' view.
    QHBoxLayout* defaultConfRow = nullptr;

    // Device page.
    QLineEdit* edtRSAddress = nullptr;
    QComboBox* cmbBaud = nullptr;
    QComboBox* cmbHIDKeyboard = nullptr;
    QComboBox* cmbRSFuncSwitch = nullptr;
    QComboBox* cmbRSAutoUpload = nullptr;
    QComboBox* cmbKeyLght = nullptr;
    QLineEdit* edtProductKey = nullptr;
    QLineEdit* edtFirmwareVersion = nullptr;
    QLineEdit* edtCardFormat = nullptr;
    QLineEdit* edtModel = nullptr;
    QPushButton* btnReadConfDev = nullptr;
    QPushButton* btnWriteConfDev = nullptr;
    // Room for the file commands of the configuration files' view.
    QHBoxLayout* confFilesRow = nullptr;

    // Wiegand and QR page.
    QComboBox* cmbOutputFormat = nullptr;
    QComboBox* cmbWhetherToCheck = nullptr;
    QComboBox* cmbWiegandFormat = nullptr;
    QSpinBox* sePulseWidth = nullptr;
    QSpinBox* sePulseInterval = nullptr;
    QPushButton* btnReadWiegand = nullptr;
    QPushButton* btnWriteWiegand = nullptr;
    QComboBox* cmbOperatingMode = nullptr;
    QComboBox* cmbRepeatSwipeTime = nullptr;
    QPushButton* btnReadQR = nullptr;
    QPushButton* btnWriteQR = nullptr;

    // Card page.
    QLineEdit* edtCPUCardDFID = nullptr;
    QLineEdit* edtCPUCardEFID = nullptr;
    QLineEdit* edtCPUUserKey = nullptr;
    QLineEdit* edtMFUserKey = nullptr;
    QSpinBox* seStartBlock = nullptr;
    QSpinBox* seStartByte = nullptr;
    QCheckBox* cbNFCSwitch = nullptr;
    QCheckBox* cbCPUCard = nullptr;
    QComboBox* cmbCPUCard = nullptr;
    QCheckBox* cbMFCard = nullptr;
    QComboBox* cmbMFCard = nullptr;
    QCheckBox* cbIDCard = nullptr;
    QComboBox* cmbIDCard = nullptr;
    QCheckBox* cbAplusCard = nullptr;
    QComboBox* cmbAplusCard = nullptr;
    QComboBox* cmbPriorChoice = nullptr;
    QTabWidget* prCardWiegandSettings = nullptr;
    QWidget* tsContent = nullptr;
    QComboBox* cmbContentSartbyte = nullptr;
    QComboBox* cmbContentLength = nullptr;
    QComboBox* cmbContentOrder = nullptr;
    QComboBox* cmbFourByteCardSartbyte = nullptr;
    QComboBox* cmbFourByteCardLength = nullptr;
    QComboBox* cmbFourByteCardOrder = nullptr;
    QComboBox* cmbEightByteCardSartbyte = nullptr;
    QComboBox* cmbEightByteCardLength = nullptr;
    QComboBox* cmbEightByteCardOrder = nullptr;
    QPushButton* btnReadCard = nullptr;
    QPushButton* btnWriteCard = nullptr;

    // The groups, each with its controls in snapshot order.
    PageDescription Simple, Device, Wiegand, QR, Card;

    // Copies the record into the group's controls (the information fields included).
    void fill(const PageDescription& page, const TQRReader& record);
    // Copies the group's controls into a record. EConvertError names a value that cannot be
    // sent: a text that is not a decimal integer, a pair that is not hexadecimal, a list with
    // codes without a selection.
    void collect(const PageDescription& page, TQRReader& record) const;

    void saveSnapshot(const PageDescription& page);
    void SaveSimpleSnapshot() { saveSnapshot(Simple); }
    void SaveDeviceSnapshot() { saveSnapshot(Device); }
    void SaveWiegandSnapshot() { saveSnapshot(Wiegand); }
    void SaveQRSnapshot() { saveSnapshot(QR); }
    void SaveCardSnapshot() { saveSnapshot(Card); }
    // True when every control of the group that the program has not hidden shows its snapshot.
    bool TaggedControlsUnchanged(BlockGroup group) const;

    // Change handlers: a group's write button is enabled while the group differs from its snapshot.
    void edtRSAddressChange() { trackChanges(Device); }
    void sePulseWidthChange() { trackChanges(Wiegand); }
    void cmbRepeatSwipeTimeChange() { trackChanges(QR); }
    void edtCPUCardDFIDChange() { trackChanges(Card); }
    void cmbWiegandFormat2Change() { trackChanges(Simple); }
    // Enables the group's write button exactly while the group differs from its snapshot.
    void trackChanges(const PageDescription& page);
    void cbCPUCardClick();
    void cbMFCardClick();
    void cbIDCardClick();
    void cbAplusCardClick();
    void cbNFCSwitchClick() { edtCPUCardDFIDChange(); }

    // Lists with codes, rebuilt for the mode in force; they keep no selection until a fill.
    void rebuildCodedLists(TModeView mode);
    void forgetDeviceSnapshots();

    // Key filter of the six number boxes: true for a key press that is discarded ("+" and "-").
    static bool sePulseWidth2KeyPress(const QEvent& event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The snapshot text of a control; a control without one has no such property.
    static const char* const SnapshotProperty;
    // The value text compared with the snapshot.
    static QString valueText(const QWidget* control);

private:
    void buildSimplePage(QWidget* content);
    void buildDevicePage(QWidget* content);
    void buildWiegandPage(QWidget* content);
    void buildCardPage(QWidget* content);
    // The controls of one reader value, each bound into its page's group: its label, items and
    // range come from the reader catalogue, so a layout line only places them.
    QLabel* label(const char* value, QWidget* parent) const;
    QComboBox* list(PageDescription& page, const char* value, const char* name, QWidget* parent);
    QSpinBox* number(PageDescription& page, const char* value, const char* name, QWidget* parent);
    QLineEdit* text(PageDescription& page, const char* value, const char* name, QWidget* parent);
    QCheckBox* check(PageDescription& page, const char* value, const char* name, QWidget* parent);
    void bind(PageDescription& page, QWidget* control, const char* value, BindingKind kind);
    void connectChangeHandlers();
    void setCardListEnabled(QCheckBox* check, QComboBox* list);
    void showCardFormat(QLineEdit* field, const TQRReader& record);
};
