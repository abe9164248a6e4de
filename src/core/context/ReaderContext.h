#pragma once

#include "access/ModeView.h"
#include "base/Outcome.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"
#include "reader/BlockOperations.h"
#include "reader/ReaderSession.h"

#include <QString>
#include <memory>

class FirmwareUpdateHost;
class ReaderLink;
struct WrittenBlocks;

// The one owner of the reader's state: the link and its session, the main record, the mode and
// the operation in progress. One cable, one reader: an
// operation is refused while another runs, and the main record always equals what the reader
// was last known to hold (it changes only with a successful read or write).
// What answers on the cable: nothing, a reader running its application, or a reader waiting in
// its bootloader for a firmware update.
enum class ReaderPresence { None, Application, Bootloader };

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
    // The developer mode opens only before the first connect attempt since the start; the simple
    // mode is always allowed. False when the mode asked for is refused.
    bool DeveloperModeAllowed() const { return connections_ == 0; }
    bool SetDeveloperMode(TModeView mode);
    // Connect attempts since the start, failed ones included.
    int countConnections() const { return connections_; }
    // The folder of the factory default archives.
    static QString DefConfDir();
    // The link talks to the virtual reader, which every view labels as such.
    bool VirtualReader() const;
    // Why there is no link library at all (the file looked for in it); empty when there is one.
    QString LinkLibraryFailure() const;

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
        friend class ReaderContext;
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
    // reader refused. Blocks, when given, learns which of the group's blocks the reader took. With
    // verification on, a successful write is read back and every value it sent compared; the main
    // record then takes what was read back.
    Outcome Write(BlockGroup group, const TQRReader& values, WrittenBlocks* blocks = nullptr);
    // Off unless asked for: the command line asks by default, the window when its INI file does.
    void SetWriteVerification(bool on) { verifyWrites_ = on; }
    bool WriteVerification() const { return verifyWrites_; }
    // The firmware name the reader reports now; the main record follows when there is one.
    Outcome ReadFirmwareName(QString& name);
    // Opens the link anew, as the reader's new application answers only then after an update;
    // false when it does not open. The caller disconnects afterwards, as after every update.
    bool ReopenLink();
    // Whether a reader is on the cable, without a transfer: the link is opened and closed again
    // (a reader that does not answer it is asked whether it waits in its bootloader). Only while
    // disconnected; the command line's line station looks for the next reader so.
    ReaderPresence Presence();

    // Flashes the image, then writes the maker mark that keeps the reader admissible; makerMark
    // reports that write after a successful update. The caller begins the operation and hands
    // it over, so that what it shows around the update belongs to the same operation; it ends
    // when the update does, and one not begun on this context is refused. The link stays as it
    // is: the caller disconnects once it has told the user, since the reader has left its
    // application.
    Outcome Flash(Operation operation, const QString& fileName, FirmwareUpdateHost& host, Outcome& makerMark);

private:
    // Tests and the fault soak reach the session past the operation lock; the program never does.
    friend struct ContextProbe;

    Outcome admit(QString& version);
    Outcome readInto(BlockGroup group, TQRReader& record);
    void endOperation();

    std::unique_ptr<ReaderLink> link_;
    ReaderSession session_;
    BlockOperations blocks_;
    std::unique_ptr<TQRReader> record_;
    TModeView mode_ = modeSimple;
    int connections_ = 0;
    bool running_ = false;
    bool verifyWrites_ = false;
};
