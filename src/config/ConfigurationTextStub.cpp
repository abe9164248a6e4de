// Placeholder until the configuration text lands.
#include "config/QRReader.h"

bool TQRReader::ExportConfiguration(QString&) const {
    return false;
}
bool TQRReader::ImportConfiguration(const QString&) {
    return false;
}
