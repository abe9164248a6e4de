#pragma once

#include "access/ModeView.h"
#include "base/Outcome.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"
#include "reader/ReaderSession.h"

#include <QString>
#include <memory>

class FirmwareUpdateHost;
class ReaderLink;

// The one owner of the reader's state: the link and its session, the main record, the mode,
// the folder of the default archives and the operation in progress. One cable, one reader: an
// operation is refused while another runs, and the main record always equals what the reader
// was last known to hold (it changes only with a successful read or write).
class ReaderContext {
public:
    explicit ReaderContext(std::unique_ptr<ReaderLink> link);
    ~ReaderContext();
    ReaderContext(const ReaderContext&) = delete;
    ReaderContext& operator=(const ReaderContext&) = delete;

    bool Connected() const { return session_.Connected(); }
    // The main record, present only while a reader is connected.
    const TQRReader* QRReader() const { return record_.get(); }
    TModeView DeveloperMode() const { return mode_; }
    void SetDeveloperMode(TModeView mode) { mode_ = mode; }
    // Connect attempts since the start, failed ones included.
    int countConnections() const { return connections_; }
    const QString& DefConfDir() const { return defConfDir_; }

    // Held for the whole of an operation; while one is held every other operation is refused.
    class Operation {
    public:
        Operation() = default;
        explicit Operation(ReaderContext* owner);
        Operation(Operation&& other) noexcept;
        Operation& operator=(Operation&&) = delete;
        Operation(const Operation&) = delete;
        ~Operation();
        explicit operator bool() const { return owner_ != nullptr; }

    private:
        ReaderContext* owner_ = nullptr;
    };
    // An empty Operation when another one runs.
    [[nodiscard]] Operation BeginOperation();
    bool OperationRunning() const { return running_; }

    // Opens the link, admits the reader (manufacturer and model), creates the main record and
    // reads the four blocks into it. Any failure ends disconnected.
    Outcome Connect();
    // Closes the link and releases the main record.
    void Disconnect();

    // Reads the group's blocks into the main record: the simple group reads the device,
    // connection and card blocks. A failed read leaves the blocks read before it in the record.
    Outcome Read(BlockGroup group);
    // Writes the group's values from the record given (a group's write sends its blocks and
    // nothing else); on success the main record takes what
    // the reader now holds. A failed write leaves the main record as it was for the blocks the
    // reader refused.
    Outcome Write(BlockGroup group, const TQRReader& values);
    // The firmware name the reader reports now; the main record follows when there is one.
    Outcome ReadFirmwareName(QString& name);

    // Flashes the image, then writes the maker mark that keeps the reader admissible; makerMark
    // reports that write after a successful update. The link stays as it is: the caller
    // disconnects once it has told the user, since the reader has left its application.
    Outcome Flash(const QString& fileName, FirmwareUpdateHost& host, Outcome& makerMark);

    // For tests and the command line: the session on the link.
    ReaderSession& session() { return session_; }

private:
    Outcome admit(QString& version);
    Outcome readInto(BlockGroup group, TQRReader& record);
    void endOperation();

    std::unique_ptr<ReaderLink> link_;
    ReaderSession session_;
    std::unique_ptr<TQRReader> record_;
    TModeView mode_ = modeSimple;
    int connections_ = 0;
    QString defConfDir_;
    bool running_ = false;
};
