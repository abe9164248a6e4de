#include "reader/BlockTransfer.h"

bool ReaderSession::WriteAllParams(TQRReader* record, bool Silent) {
    if (!record)
        return false;
    // A key text that is not hexadecimal abandons the whole write before any block is sent.
    CardBlock::ParseKeys(*record);
    return WriteDeviceParams(record, Silent) && WriteConnectionParams(record, Silent) &&
           WriteQRParams(record, Silent) && WriteCardParams(record, Silent);
}

bool ReaderSession::WriteSimpleConfigParams(TQRReader* record, bool Silent) {
    if (!record)
        return false;
    return WriteBlock(*this, Blocks::Connection, Silent,
                      [record](auto block) { ConnectionBlock::PatchSimple(*record, block); }) &&
           WriteBlock(*this, Blocks::Card, Silent,
                      [record](auto block) { CardBlock::PatchSimple(*record, block); }) &&
           WriteBlock(*this, Blocks::Device, Silent,
                      [record](auto block) { DeviceBlock::PatchKeyLight(*record, block); });
}
