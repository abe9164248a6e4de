/*
 * Writes several parameter blocks for one record in a fixed order. Each block goes through
 * WriteBlock's read-modify-write, and the first step that fails is returned, so no later block is
 * sent. A null record fails quietly before anything reaches the reader.
 */
#include "reader/BlockTransfer.h"

Outcome ReaderSession::WriteAllParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    // A key text that is not hexadecimal abandons the whole write before any block is sent.
    CardBlock::CheckKeys(*record);
    // The order is device, connection, QR and card. A failure in a later block leaves the earlier
    // blocks already written in the reader.
    for (auto write : {&ReaderSession::WriteDeviceParams, &ReaderSession::WriteConnectionParams,
                       &ReaderSession::WriteQRParams, &ReaderSession::WriteCardParams})
        if (Outcome step = (this->*write)(record, follow); !step)
            return step;
    return Outcome::Success();
}

Outcome ReaderSession::WriteSimpleConfigParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    // In the simple write the order is connection, card, then device, and each patch touches only
    // the fields the simple page owns. When follow is given, each block the reader took is decoded
    // back into it.
    if (Outcome step = WriteBlock(
            *this, Blocks::Connection, [record](auto block) { ConnectionBlock::PatchSimple(*record, block); },
            FollowedBy(follow, ConnectionBlock::Decode));
        !step)
        return step;
    if (Outcome step = WriteBlock(
            *this, Blocks::Card, [record](auto block) { CardBlock::PatchSimple(*record, block); },
            FollowedBy(follow, CardBlock::Decode));
        !step)
        return step;
    return WriteBlock(
        *this, Blocks::Device, [record](auto block) { DeviceBlock::PatchSimple(*record, block); },
        FollowedBy(follow, DeviceBlock::Decode));
}
