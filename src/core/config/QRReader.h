#pragma once

#include "config/ReaderValue.h"

#include <QString>
#include <cstdint>

// Everything the utility knows about one reader: its identity, derived from the firmware
// name, and the values of its four parameter blocks. The record itself never checks ranges.
// What each value means and where it lives is its row in the value table below; the reader
// catalogue (config/ReaderCatalogue.h) answers from that table.
class TQRReader {
public:
    // Identity, from the firmware name.
    QString FModelName;
    QString FFirmwareVersion;
    // Card block keys and identifiers as hexadecimal texts.
    QString FMFCardSecretKey;
    QString FCPUUserKey;
    QString FCPUCardDFID;
    QString FProductKey;
    std::uint8_t FWiegandFormat = 0;
    std::uint8_t FHIDKeyboard = 255;
    std::uint8_t FBodyType = 255;
    std::uint8_t FReaderModel = 255;
    std::uint8_t FRSDataChannel = 0;
    std::uint8_t FKeyboardDataChannel = 0;
    std::uint8_t FNetworkActiveUploads = 0;
    std::uint8_t FRSActiveUpload = 0;
    std::uint8_t FOperatingMode = 0;
    std::uint8_t FWiegandPulseInterval = 0;
    std::uint8_t FWiegandPulseWidth = 0;
    std::uint8_t FWiegandOutputFormat = 0;
    std::uint8_t FWiegandWhetherToCheck = 0;
    std::uint8_t FQRFillLightWorkingMode = 0;
    std::uint8_t FQROperatingMode = 0;
    std::uint8_t FQRAntiCopyingTime = 0;
    std::uint8_t FQRDIDOutput = 0;
    std::uint8_t FQRRepeatSwipeTime = 0;
    std::uint8_t FCPUCard = 0;
    std::uint8_t FMFCard = 0;
    std::uint8_t FIDCard = 0;
    std::uint8_t FAplusCard = 0;
    std::uint8_t FNFCSwitch = 0;
    std::uint8_t FPriorChoice = 0;
    std::uint8_t FReadCPUCard = 0;
    std::uint8_t FReadMFCard = 0;
    std::uint8_t FReadIDCard = 0;
    std::uint8_t FReadAplusCard = 0;
    std::uint8_t FBaud = 0;
    std::uint8_t FKeyLight = 0;
    std::uint8_t FContentSartbyte = 0;
    std::uint8_t FContentLength = 0;
    std::uint8_t FContentOrder = 0;
    std::uint8_t FFourByteCardOrder = 0;
    std::uint8_t FFourByteCardLength = 0;
    std::uint8_t FFourByteCardSartbyte = 0;
    std::uint8_t FEightByteCardOrder = 0;
    std::uint8_t FEightByteCardLength = 0;
    std::uint8_t FEightByteCardSartbyte = 0;
    std::uint8_t FCPUKeyAuthentication = 0;
    std::uint8_t FMFCardKeyAuthentication = 0;
    std::int32_t FQRDoorID = 0;
    std::int32_t FQRPasswordLength = 0;
    std::int32_t FRSAddress = 0;
    std::int32_t FMFCardBlockNumber = 0;
    std::int32_t FKeypadDataFormat = 0;
    std::int32_t FMFOffsetWithinCardBlock = 0;
    std::int32_t FCPUCardEFID = 0;
    std::int32_t FTimeFromOpeningToClosing = 0;
    // The device block's length as last read (12, or 13 with the key backlight); 0 before.
    std::uint8_t FDeviceBlockLength = 0;

    const QString& FirmwareVersion() const { return FFirmwareVersion; }
    // Stores the name and derives the model fields from it.
    void SetFirmwareVersion(const QString& value);
    const QString& ModelName() const { return FModelName; }
    std::uint8_t BodyType() const { return FBodyType; }
    std::uint8_t HIDKeyboard() const { return FHIDKeyboard; }
    // "default_KavroQRE.dat", "default_KavroQRM.dat" or empty, by card family.
    QString GetDefaultConfFileName() const;
    QString DefaultConfFileName() const { return GetDefaultConfFileName(); }

    // Over the configuration property set only; false when A is absent.
    bool Copy(const TQRReader* A);
    bool Compare(const TQRReader* A) const;

    // The configuration text. An import refuses a value no page offers; Refusal (when given)
    // then names the key, the value and what is accepted.
    bool ExportConfiguration(QString& AValue) const;
    bool ImportConfiguration(const QString& AValue, QString* Refusal = nullptr);
};

// Card family, body type, keypad flag and model name from a firmware name. The outputs are
// in-out: an output a path does not assign keeps its value.
bool ParseFirmwareName(const QString& Name, std::uint8_t& ReaderModel, std::uint8_t& BodyType,
                       std::uint8_t& HIDKeyboard, QString& FirmwareVersion, QString& ModelName);

// The record's value table: what each value above means, one row a value, block by block, each
// block in the order of its bytes. A new reader value is a member above and a row here.
namespace reader_values {
using R = TQRReader;
using G = BlockGroup;
using E = Encoding;
using Row = ValueRow;

inline constexpr ValueItem OffOn[] = {{0, "Выкл"}, {1, "Вкл"}};
inline constexpr ValueItem KeyLights[] = {{0, "Выкл"}, {1, "5 секунд"}};
inline constexpr ValueItem Bauds[] = {{0, "115200"}, {1, "57600"}, {2, "38400"}, {3, "19200"}, {4, "9600"}};
inline constexpr ValueItem Orders[] = {{0, "Прямой"}, {1, "Перевернутый"}};
inline constexpr ValueItem Reports[] = {{0, "UID"}, {1, "Содержимое"}};
inline constexpr ValueItem Priorities[] = {{0, "Приоритет CPU"}, {1, "Приоритет MF"}};
inline constexpr ValueItem WiegandFormats[] = {
    {26, "Wiegand 26"},        {34, "Wiegand 34"},        {42, "Wiegand 42", false}, {44, "Wiegand 44"},
    {50, "Wiegand 50", false}, {58, "Wiegand 58", false}, {66, "Wiegand 66", false}};
inline constexpr ValueItem QRModes[] = {{0, "Не зашифрован/QR-код/Штрих-код"}, {4, "Чили"}, {5, "Аргентина"}};
inline constexpr ValueItem RepeatPauses[] = {{0, "0 мс"},    {1, "500 мс"},  {2, "1000 мс"}, {3, "1500 мс"},
                                             {4, "2000 мс"}, {5, "2500 мс"}, {6, "3000 мс"}, {7, "3500 мс"},
                                             {8, "4000 мс"}, {9, "4500 мс"}, {10, "5000 мс"}};

// One row a value, kept a line or two a row, as a table reads.
// clang-format off
inline constexpr Row ReaderValueRows[] = {
    // Device block (131): 12 bytes, 13 with the key backlight.
    Row("RSAddress", G::Device, E::Byte, 0, &R::FRSAddress).sent().named("RS485 адрес").number(0, 255),
    Row("TimeFromOpeningToClosing", G::Device, E::Byte, 1, &R::FTimeFromOpeningToClosing),
    Row("KeypadDataFormat", G::Device, E::Byte, 2, &R::FKeypadDataFormat),
    Row("RSDataChannel", G::Device, E::Bit, 3, &R::FRSDataChannel).at(0).sent()
        .named("RS485 функц-й переключатель").list(OffOn),
    Row("KeyboardDataChannel", G::Device, E::Bit, 3, &R::FKeyboardDataChannel).at(1).sent()
        .named("HID-клавиатура").list(OffOn),
    Row("NetworkActiveUploads", G::Device, E::Bit, 3, &R::FNetworkActiveUploads).at(2),
    Row("RSActiveUpload", G::Device, E::Bit, 3, &R::FRSActiveUpload).at(3).sent()
        .named("RS485 автоматическая загрузка").list(OffOn),
    Row("OperatingMode", G::Device, E::Byte, 4, &R::FOperatingMode),
    Row("ProductKey", G::Device, E::Text, 5, &R::FProductKey).at(6).sent().key(1).named("Производитель"),
    Row("Baud", G::Device, E::Byte, 11, &R::FBaud).sent().key(2)
        .named("Скорость передачи", "Cкорость передачи").list(Bauds),
    Row("KeyLight", G::Device, E::Byte, 12, &R::FKeyLight).sent(true).key(18).named("Подсветка клавиш")
        .list(KeyLights).onlyIn(Carrier::LongDeviceBlock),

    // Connection block (129): the Wiegand output, 32 bytes.
    Row("WiegandFormat", G::Wiegand, E::Byte, 0, &R::FWiegandFormat).sent(true).key(3).named("Wiegand формат")
        .list(WiegandFormats, true),
    Row("WiegandPulseWidth", G::Wiegand, E::Byte, 1, &R::FWiegandPulseWidth).sent(true).key(4)
        .named("Ширина импульса").number(1, 99),
    Row("WiegandPulseInterval", G::Wiegand, E::Byte, 2, &R::FWiegandPulseInterval).sent(true).key(5)
        .named("Интервал импульсов").number(0, 89),
    Row("WiegandOutputFormat", G::Wiegand, E::Byte, 3, &R::FWiegandOutputFormat).sent(true).key(6)
        .named("Выходной формат").list(Orders),
    // The simple page's write leaves the parity as the reader holds it.
    Row("WiegandWhetherToCheck", G::Wiegand, E::Byte, 4, &R::FWiegandWhetherToCheck).sent().key(7)
        .named("Четность").list(OffOn),

    // QR block (130), 31 bytes.
    Row("QRDoorID", G::QR, E::Byte, 0, &R::FQRDoorID),
    Row("QRPasswordLength", G::QR, E::Byte, 1, &R::FQRPasswordLength),
    Row("QRFillLightWorkingMode", G::QR, E::Byte, 26, &R::FQRFillLightWorkingMode),
    Row("QROperatingMode", G::QR, E::Byte, 27, &R::FQROperatingMode).sent().named("Режим QR-кода")
        .list(QRModes, true),
    Row("QRAntiCopyingTime", G::QR, E::Byte, 28, &R::FQRAntiCopyingTime),
    Row("QRDIDOutput", G::QR, E::Byte, 29, &R::FQRDIDOutput),
    Row("QRRepeatSwipeTime", G::QR, E::Byte, 30, &R::FQRRepeatSwipeTime).sent().key(8)
        .named("Повторное считывание").list(RepeatPauses),

    // Card block (128), 49 bytes. The keys and identifiers are shown and sent back as read.
    Row("MFCardSecretKey", G::Card, E::Hex, 0, &R::FMFCardSecretKey).at(6).sent().named("MF ключ").hex(),
    Row("MFCardBlockNumber", G::Card, E::Byte, 6, &R::FMFCardBlockNumber).sent().named("Начальный блок")
        .number(0, 64),
    Row("MFOffsetWithinCardBlock", G::Card, E::Byte, 7, &R::FMFOffsetWithinCardBlock).sent()
        .named("Начальный байт").number(0, 8),
    Row("CPUUserKey", G::Card, E::Hex, 8, &R::FCPUUserKey).at(16).sent().named("CPU ключ").hex(),
    Row("CPUCardDFID", G::Card, E::HexHighFirst, 24, &R::FCPUCardDFID).at(2).sent().named("ID каталога").hex(),
    Row("CPUCardEFID", G::Card, E::Word, 26, &R::FCPUCardEFID).at(2).sent().named("ID файла").readOnly(65535),
    Row("CPUCard", G::Card, E::Bit, 29, &R::FCPUCard).at(0).sent().named("CPU карта").flag(),
    Row("MFCard", G::Card, E::Bit, 29, &R::FMFCard).at(1).sent().named("MF карта").flag(),
    Row("IDCard", G::Card, E::Bit, 29, &R::FIDCard).at(4).sent().named("ID карта").flag(),
    Row("AplusCard", G::Card, E::Bit, 29, &R::FAplusCard).at(5).sent().named("Aplus карта").flag(),
    Row("ReadCPUCard", G::Card, E::Bit, 30, &R::FReadCPUCard).at(0).sent().named("CPU карта").list(Reports),
    Row("ReadMFCard", G::Card, E::Bit, 30, &R::FReadMFCard).at(1).sent().named("MF карта").list(Reports),
    Row("ReadIDCard", G::Card, E::Bit, 30, &R::FReadIDCard).at(2).sent().named("ID карта").list(Reports),
    Row("ReadAplusCard", G::Card, E::Bit, 30, &R::FReadAplusCard).at(4).sent().named("Aplus карта")
        .list(Reports),
    Row("PriorChoice", G::Card, E::Byte, 31, &R::FPriorChoice).sent().named("Выбор приоритета")
        .list(Priorities),
    Row("ContentSartbyte", G::Card, E::Byte, 34, &R::FContentSartbyte).sent(true).key(9)
        .named("Данные: Начальный байт", "Начальный байт").number(0, 15),
    Row("ContentLength", G::Card, E::Byte, 35, &R::FContentLength).sent(true).key(10)
        .named("Данные: Длина", "Длина").number(1, 16),
    Row("FourByteCardSartbyte", G::Card, E::Byte, 42, &R::FFourByteCardSartbyte).sent(true).key(12)
        .named("4-байтовая карта: Начальный байт", "Начальный байт").number(0, 3),
    Row("FourByteCardLength", G::Card, E::Byte, 43, &R::FFourByteCardLength).sent(true).key(13)
        .named("4-байтовая карта: Длина", "Длина").number(1, 4),
    Row("EightByteCardSartbyte", G::Card, E::Byte, 44, &R::FEightByteCardSartbyte).sent(true).key(15)
        .named("8-байтовая карта: Начальный байт", "Начальный байт").number(0, 7),
    Row("EightByteCardLength", G::Card, E::Byte, 45, &R::FEightByteCardLength).sent(true).key(16)
        .named("8-байтовая карта: Длина", "Длина").number(1, 8),
    Row("MFCardKeyAuthentication", G::Card, E::Bit, 46, &R::FMFCardKeyAuthentication).at(0),
    Row("CPUKeyAuthentication", G::Card, E::Bit, 46, &R::FCPUKeyAuthentication).at(1),
    Row("FourByteCardOrder", G::Card, E::Bit, 47, &R::FFourByteCardOrder).at(0).sent(true).key(14)
        .named("4-байтовая карта: Порядок байтов", "Порядок байтов").list(Orders),
    Row("EightByteCardOrder", G::Card, E::Bit, 47, &R::FEightByteCardOrder).at(1).sent(true).key(17)
        .named("8-байтовая карта: Порядок байтов", "Порядок байтов").list(Orders),
    Row("ContentOrder", G::Card, E::Bit, 47, &R::FContentOrder).at(2).sent(true).key(11)
        .named("Данные: Порядок байтов", "Порядок байтов").list(Orders),
    Row("NFCSwitch", G::Card, E::Byte, 48, &R::FNFCSwitch).sent().named("Включение NFC").flag(),
};
// clang-format on
} // namespace reader_values
