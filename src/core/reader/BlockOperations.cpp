/*
 * Ties each of the four parameter blocks to its codec. Reads pass the block's Decode to ReadBlock.
 * Writes pass its Patch to WriteBlock, together with FollowedBy(follow, Decode) as the callback
 * that gets the bytes sent after a write succeeds. All of them use the one session_. The combined
 * writes run blocks in a fixed order and stop at the first failed Outcome; the blocks already
 * written stay written.
 */
#include "reader/BlockOperations.h"

#include "reader/BlockTransfer.h"

// An absent record does nothing: no frame is sent and nothing is reported.

Outcome BlockOperations::ReadDeviceParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(session_, Blocks::Device, [record](auto block) { DeviceBlock::Decode(block, *record); });
}

Outcome BlockOperations::WriteDeviceParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        session_, Blocks::Device, [record](auto block) { DeviceBlock::Patch(*record, block); },
        FollowedBy(follow, DeviceBlock::Decode));
}

// No follow record is given. A failed read returns its own Outcome and nothing is written; a blank
// text leaves the reader's key, as EncodeValues does for it.
Outcome BlockOperations::WriteProductKey(const QString& text) {
    // Filled from the reader first, so that every other byte goes back as read.
    TQRReader scratch;
    if (Outcome read = ReadDeviceParams(&scratch); !read)
        return read;
    scratch.FProductKey = text;
    return WriteDeviceParams(&scratch);
}

Outcome BlockOperations::ReadConnectionParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(session_, Blocks::Connection,
                     [record](auto block) { ConnectionBlock::Decode(block, *record); });
}

Outcome BlockOperations::WriteConnectionParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        session_, Blocks::Connection, [record](auto block) { ConnectionBlock::Patch(*record, block); },
        FollowedBy(follow, ConnectionBlock::Decode));
}

Outcome BlockOperations::ReadQRParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(session_, Blocks::QR, [record](auto block) { QRBlock::Decode(block, *record); });
}

Outcome BlockOperations::WriteQRParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return WriteBlock(
        session_, Blocks::QR, [record](auto block) { QRBlock::Patch(*record, block); },
        FollowedBy(follow, QRBlock::Decode));
}

Outcome BlockOperations::ReadCardParams(TQRReader* record) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    return ReadBlock(session_, Blocks::Card, [record](auto block) { CardBlock::Decode(block, *record); });
}

Outcome BlockOperations::WriteCardParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    // Done before the card block is read, so a key it rejects stops the write before any exchange.
    CardBlock::CheckKeys(*record);
    return WriteBlock(
        session_, Blocks::Card, [record](auto block) { CardBlock::Patch(*record, block); },
        FollowedBy(follow, CardBlock::Decode));
}

Outcome BlockOperations::WriteAllParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    // A key text that is not hexadecimal abandons the whole write before any block is sent.
    CardBlock::CheckKeys(*record);
    // Device, connection, QR, card. WriteCardParams repeats the key check, which passes after the
    // one above.
    for (auto write : {&BlockOperations::WriteDeviceParams, &BlockOperations::WriteConnectionParams,
                       &BlockOperations::WriteQRParams, &BlockOperations::WriteCardParams})
        if (Outcome step = (this->*write)(record, follow); !step)
            return step;
    return Outcome::Success();
}

// Uses the simple patches in the order connection, card, device; the QR block is not touched and
// the keys are not checked first.
Outcome BlockOperations::WriteSimpleConfigParams(TQRReader* record, TQRReader* follow) {
    if (!record)
        return Outcome::Quiet(FailureKind::Reader);
    if (Outcome step = WriteBlock(
            session_, Blocks::Connection,
            [record](auto block) { ConnectionBlock::PatchSimple(*record, block); },
            FollowedBy(follow, ConnectionBlock::Decode));
        !step)
        return step;
    if (Outcome step = WriteBlock(
            session_, Blocks::Card, [record](auto block) { CardBlock::PatchSimple(*record, block); },
            FollowedBy(follow, CardBlock::Decode));
        !step)
        return step;
    return WriteBlock(
        session_, Blocks::Device, [record](auto block) { DeviceBlock::PatchSimple(*record, block); },
        FollowedBy(follow, DeviceBlock::Decode));
}
