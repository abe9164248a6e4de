#include "reader/BlockTransfer.h"

// An absent record does nothing: no frame is sent and nothing is shown.

bool ReaderSession::ReadDeviceParams(TQRReader* record, bool Silent) {
    return record && ReadBlock(*this, Blocks::Device, Silent,
                               [record](auto block) { DeviceBlock::Decode(block, *record); });
}

bool ReaderSession::WriteDeviceParams(TQRReader* record, bool Silent) {
    return record && WriteBlock(*this, Blocks::Device, Silent,
                                [record](auto block) { DeviceBlock::Patch(*record, block); });
}

bool ReaderSession::WriteProductKey(const QString& text) {
    // Filled from the reader first, so that every other byte goes back as read.
    TQRReader scratch;
    if (!ReadDeviceParams(&scratch, false))
        return false;
    scratch.FProductKey = text;
    return WriteDeviceParams(&scratch, false);
}

bool ReaderSession::ReadConnectionParams(TQRReader* record, bool Silent) {
    return record && ReadBlock(*this, Blocks::Connection, Silent,
                               [record](auto block) { ConnectionBlock::Decode(block, *record); });
}

bool ReaderSession::WriteConnectionParams(TQRReader* record, bool Silent) {
    return record && WriteBlock(*this, Blocks::Connection, Silent,
                                [record](auto block) { ConnectionBlock::Patch(*record, block); });
}

bool ReaderSession::ReadQRParams(TQRReader* record, bool Silent) {
    return record &&
           ReadBlock(*this, Blocks::QR, Silent, [record](auto block) { QRBlock::Decode(block, *record); });
}

bool ReaderSession::WriteQRParams(TQRReader* record, bool Silent) {
    return record &&
           WriteBlock(*this, Blocks::QR, Silent, [record](auto block) { QRBlock::Patch(*record, block); });
}

bool ReaderSession::ReadCardParams(TQRReader* record, bool Silent) {
    return record && ReadBlock(*this, Blocks::Card, Silent,
                               [record](auto block) { CardBlock::Decode(block, *record); });
}

bool ReaderSession::WriteCardParams(TQRReader* record, bool Silent) {
    if (!record)
        return false;
    const CardBlock::Keys keys = CardBlock::ParseKeys(*record);
    return WriteBlock(*this, Blocks::Card, Silent,
                      [record, &keys](auto block) { CardBlock::Patch(*record, keys, block); });
}
