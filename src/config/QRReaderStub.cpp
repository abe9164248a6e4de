// Placeholder until the record's operations land.
#include "config/QRReader.h"

void TQRReader::SetFirmwareVersion(const QString& value) {
    FFirmwareVersion = value;
}
// Returns an empty text whatever the record holds.
QString TQRReader::GetDefaultConfFileName() const {
    return QString();
}
// Copy and Compare both ignore the given record and return false, null or not.
bool TQRReader::Copy(const TQRReader*) {
    return false;
}
bool TQRReader::Compare(const TQRReader*) const {
    return false;
}
bool ParseFirmwareName(const QString&, std::uint8_t&, std::uint8_t&, std::uint8_t&, QString&, QString&) {
    return false;
}
