#pragma once

#include "access/ModeView.h"
#include "config/QRReader.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// Numeric tags: every tracked control carries its group's tag; labels, frames and the group
// buttons carry the frame tags, the read-only information fields 100. Only group tags are compared.
namespace PageTag {
inline constexpr int Information = 100;
inline constexpr int DeviceFrame = 121;
inline constexpr int Device = 122;
inline constexpr int WiegandFrame = 123;
inline constexpr int Wiegand = 124;
inline constexpr int QRFrame = 125;
inline constexpr int QR = 126;
inline constexpr int CardFrame = 127;
inline constexpr int Card = 128;
inline constexpr int Simple = 134;
} // namespace PageTag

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

using RecordField = std::variant<std::uint8_t TQRReader::*, std::int32_t TQRReader::*, QString TQRReader::*>;

// One tracked control: what it shows and where that lives in the record.
struct ControlBinding {
    QWidget* control = nullptr;
    BindingKind kind = BindingKind::Text;
    RecordField field;
    QString caption;  // names the control in error messages
    int hexPairs = 0; // HexText: the pairs the reader takes; characters beyond are ignored
    int maximum = 0;  // DecimalText: the largest value its block bytes hold
};

// One page group: its tag, its write button and its controls in snapshot order.
struct PageDescription {
    int tag = 0;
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
    // True when every control of the tag that the program has not hidden shows its snapshot.
    bool TaggedControlsUnchanged(int tag) const;
    // How the developer pages show a value of the record field: a list's item text, a number
    // box's number; the number itself where no list item stands for it.
    QString ShownValue(std::uint8_t TQRReader::*field, int value) const;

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
    void describeGroups();
    void connectChangeHandlers();
    void setCardListEnabled(QCheckBox* check, QComboBox* list);
    void showCardFormat(QLineEdit* field, const TQRReader& record);
};
