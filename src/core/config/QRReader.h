#pragma once

#include <QString>
#include <cstdint>

// Everything the utility knows about one reader: its identity, derived from the firmware
// name, and the values of its four parameter blocks. The block codecs and the pages read and
// write the fields directly; the record itself never checks ranges. What each value means and
// where it lives is in the reader catalogue (config/ReaderCatalogue.h).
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
