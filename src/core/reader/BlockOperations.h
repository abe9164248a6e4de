#pragma once

#include "base/Outcome.h"

#include <QString>

class ReaderSession;
class TQRReader;

// The four parameter blocks of a reader, read into and written from a record over a session.
// An absent record fails and sends nothing. A write given a follow record makes it take the
// values the reader holds after each block it accepted.
class BlockOperations {
public:
    explicit BlockOperations(ReaderSession& session) : session_(session) {}

    Outcome ReadDeviceParams(TQRReader* record);
    Outcome WriteDeviceParams(TQRReader* record, TQRReader* follow = nullptr);
    Outcome WriteProductKey(const QString& text);
    Outcome ReadConnectionParams(TQRReader* record);
    Outcome WriteConnectionParams(TQRReader* record, TQRReader* follow = nullptr);
    Outcome ReadQRParams(TQRReader* record);
    Outcome WriteQRParams(TQRReader* record, TQRReader* follow = nullptr);
    Outcome ReadCardParams(TQRReader* record);
    Outcome WriteCardParams(TQRReader* record, TQRReader* follow = nullptr);
    // The whole record, block by block, stopping at the first failure.
    Outcome WriteAllParams(TQRReader* record, TQRReader* follow = nullptr);
    // The simple page's settings into the connection, card and device blocks.
    Outcome WriteSimpleConfigParams(TQRReader* record, TQRReader* follow = nullptr);

private:
    ReaderSession& session_;
};
