#pragma once

#include "history/HistoryRecord.h"
#include "history/HistoryStore.h"

class TQRReader;

// The history record of one operation, put together as the operation goes: what the reader held
// before, the file it used, what it holds after, and how the operation ended. Committed once,
// before the operation's success is told; a history that cannot be written changes nothing of
// the operation and is reported as a warning.
class HistoryEntry {
public:
    HistoryEntry(const QString& program, const QString& operation);

    // The reader's identity, firmware and configuration before the operation.
    void setBefore(const TQRReader* record);
    // Its firmware and configuration afterwards (what the main record says it holds now).
    void setAfter(const TQRReader* record);
    // After a firmware update: the name the reader reports now; the identity follows it when
    // nothing told it before.
    void setFirmwareAfter(const QString& firmwareName);
    // The configuration file, archive or image, and its SHA-256.
    void setFile(const QString& fileName);
    void setChanges(const QJsonArray& changes);
    void setResult(int status, const QString& message);

    const HistoryRecord& record() const { return record_; }

    // Writes the record into the history; when it could not be written, the warning to give.
    // Only the first call writes.
    Outcome commit(const HistoryStore& store = HistoryStore());
    bool committed() const { return committed_; }

private:
    void setIdentity(const TQRReader& record);

    HistoryRecord record_;
    bool committed_ = false;
};

// The SHA-256 of the file's bytes in lower-case hexadecimal; empty when it cannot be read.
QString FileSha256(const QString& fileName);
