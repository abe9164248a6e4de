#include "reader/BlockTransfer.h"

// An absent record does nothing: no frame is sent and nothing is reported.

Outcome ReaderSession::ReadDeviceParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(*this, Blocks::Device, [record](auto block) { DeviceBlock::Decode(block, *record); });
}

Outcome ReaderSession::WriteDeviceParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        *this, Blocks::Device, [record](auto block) { DeviceBlock::Patch(*record, block); },
        FollowedBy(follow, DeviceBlock::Decode));
}

Outcome ReaderSession::WriteProductKey(const QString& text) {
    // Filled from the reader first, so that every other byte goes back as read.
    TQRReader scratch;
    if (Outcome read = ReadDeviceParams(&scratch); !read)
        return read;
    scratch.FProductKey = text;
    return WriteDeviceParams(&scratch);
}

Outcome ReaderSession::ReadConnectionParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(*this, Blocks::Connection,
                     [record](auto block) { ConnectionBlock::Decode(block, *record); });
}

Outcome ReaderSession::WriteConnectionParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        *this, Blocks::Connection, [record](auto block) { ConnectionBlock::Patch(*record, block); },
        FollowedBy(follow, ConnectionBlock::Decode));
}

Outcome ReaderSession::ReadQRParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(*this, Blocks::QR, [record](auto block) { QRBlock::Decode(block, *record); });
}

Outcome ReaderSession::WriteQRParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        *this, Blocks::QR, [record](auto block) { QRBlock::Patch(*record, block); },
        FollowedBy(follow, QRBlock::Decode));
}

Outcome ReaderSession::ReadCardParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(*this, Blocks::Card, [record](auto block) { CardBlock::Decode(block, *record); });
}

Outcome ReaderSession::WriteCardParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    CardBlock::CheckKeys(*record);
    return WriteBlock(
        *this, Blocks::Card, [record](auto block) { CardBlock::Patch(*record, block); },
        FollowedBy(follow, CardBlock::Decode));
}
