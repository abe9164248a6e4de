#pragma once

#include "reader/LinkFunctions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The virtual reader: behaves like a Kavro-QR reader behind the link library's ten functions.
// One instance per process; the shared library Qrlib exports it, tests use it in-process.
// sim/README.md describes its behaviour and the environment variables it reads.
namespace sim {

// One request the reader received through ReaderTransfer.
struct Frame {
    std::uint8_t code = 0;
    std::uint8_t direction = 0; // 0 read, 1 write
    QByteArray payload;         // write: the bytes after the two header bytes
};

// Faults injected into the next exchanges, per command code and direction.
struct TransferFault {
    std::optional<std::int32_t> status;       // returned instead of 0
    std::optional<std::int32_t> answerLength; // reported instead of the real length
    bool leavesLengthUnset = false;           // the answer length is not written at all
    std::set<int> keptBytes{};                // write: bytes the reader acknowledges but keeps as they were
    // Answered instead of the block (tests only: a write's answer that is not the bytes sent).
    std::optional<QByteArray> answer = std::nullopt;
};

// Where the reader is: running its application, unplugged for an update, or in its bootloader.
enum class Mode { Application, Unplugged, Bootloader };

// The bootloader functions whose status can be forced.
enum class BootStep { Hid, Version, Erase, Write, Check, Switch };

// The ten link calls, each of which can be given a round-trip time.
enum class LinkCall {
    DeviceInitCommunicate,
    DeviceExitCommunicate,
    ReaderTransfer,
    USBHidInitCommunicate,
    GetBootladerVersion,
    EarseFlashApp,
    WriteFlash,
    GetSumCheck,
    CheckBootloader,
    SwitchApp,
};
inline constexpr std::size_t LinkCallCount = 10;

// One call of a bootloader function, in the order received.
struct BootCall {
    QLatin1String function;  // the library function's name (a literal: an update makes tens of thousands)
    std::int32_t offset = 0; // WriteFlash: the chunk's offset
    std::int32_t length = 0; // WriteFlash: the chunk's length; GetSumCheck: the size
    std::int32_t result = 0; // what the call returned
};

// Statuses of the virtual reader beyond 0 (success) and the injected ones.
namespace Status {
inline constexpr std::int32_t NoReader = -1;        // nothing answers on this link
inline constexpr std::int32_t BadRequest = -2;      // a frame or buffer the reader cannot take
inline constexpr std::int32_t UnknownCommand = -3;  // a command code the reader does not know
inline constexpr std::int32_t WrongLength = -4;     // a block write whose payload is not the block's length
inline constexpr std::int32_t NotInBootloader = 1;  // a bootloader function outside the bootloader
inline constexpr std::int32_t NotErased = 2;        // write or check before the erase
inline constexpr std::int32_t OutOfOrder = 3;       // a chunk not at the end of what was written
inline constexpr std::int32_t BadChunk = 4;         // a chunk of 0 or more than 48 bytes
inline constexpr std::int32_t ImageTooLarge = 5;    // the image would exceed the flash
inline constexpr std::int32_t ChecksumMismatch = 6; // size or checksum differ from what was written
inline constexpr std::int32_t NotVerified = 7;      // SwitchApp before a successful check
inline constexpr std::int32_t NoHidLink = 8;        // a bootloader call before USBHidInitCommunicate answered
} // namespace Status

class VirtualReader {
public:
    static constexpr int MaxChunk = 48;
    static constexpr int MaxImageSize = 2080768;
    static constexpr int DefaultReplugPolls = 5;
    static constexpr int DefaultArrivalPolls = 2;

    VirtualReader();

    // Back to the defaults of a fresh reader (model, blocks, no faults, nothing recorded).
    void reset();
    // Reads KAVROQR_SIM_* from the environment (model, state file, faults, replug delay).
    void configureFromEnvironment();

    // The firmware name for a model ("VKE", "hm", ...) or a full firmware name; empty when
    // the text names neither.
    static QString firmwareNameForModel(const QString& model);
    // Becomes a fresh reader of the given model or firmware name; false (and nothing changes)
    // for an unknown model.
    bool setModel(const QString& model);
    // Applies a fault list such as "131r=-13,130r:len=300,erase=-13,nolink". Items that do not
    // parse are skipped and listed in rejected; returns true when every item parsed.
    bool applyFaults(const QString& faultList, QStringList* rejected = nullptr);
    // Applies a list of round-trip times such as "WriteFlash=1ms,ReaderTransfer=250us,all=100"
    // (a bare number is microseconds; "all" sets every call). Items that do not parse are skipped
    // and listed in rejected; returns true when every item parsed.
    bool applyRoundTrips(const QString& list, QStringList* rejected = nullptr);

    // A production line: Line lists the readers that come onto the cable one after another,
    // separated by "|", each a model (or firmware name) with its own fault list after a "/"
    // ("VKE | VM | VKE/129w=5"). The first is on the cable at once; every reader gets BaseFaults
    // and then its own. False (and nothing changes) when an item does not parse; rejected says
    // which.
    bool setLine(const QString& line, const QString& baseFaults, QStringList* rejected = nullptr);

    // Writes the persistent state to statePath (no-op when empty); false when it cannot.
    bool saveState() const;
    // Loads statePath; a missing or corrupt file leaves the reader as it is and returns false.
    bool loadState();

    // State of the reader.
    QString firmwareName;                                                  // answer to code 18
    std::map<std::uint8_t, QByteArray> blocks;                             // by command code: 128..131
    bool linkOpens = true;                                                 // DeviceInitCommunicate succeeds
    std::map<std::pair<std::uint8_t, std::uint8_t>, TransferFault> faults; // (code, direction)
    QString statePath;                                                     // persistence, empty: none
    // The least time each link call takes, by LinkCall: a reader on a real cable answers after a
    // USB round trip, during which the caller's thread sleeps. Zero (the default) answers at once.
    std::array<std::chrono::microseconds, LinkCallCount> roundTrips{};
    void setRoundTrip(LinkCall call, std::chrono::microseconds time) { roundTrips[std::size_t(call)] = time; }
    // The processor time the calling threads spent in those waits (the system's cost of sleeping
    // and waking), so that a measurement can tell it from the caller's own.
    std::chrono::nanoseconds roundTripProcessorTime{};

    // Firmware update.
    Mode mode = Mode::Application;
    bool unplugsForUpdate = true;                // false: the reader is never unplugged
    int replugPolls = DefaultReplugPolls;        // USBHidInitCommunicate polls that fail first
    int replugMs = 0;                            // and the least time between unplug and replug
    QString bootloaderVersion = "BL-2.1.0";      // answer to GetBootladerVersion
    std::map<BootStep, std::int32_t> bootFaults; // forced statuses
    QByteArray image;                            // what WriteFlash received since the erase
    bool erased = false;                         // the application is erased
    bool verified = false;                       // CheckBootloader accepted the image
    std::deque<BootCall> bootCalls;              // a deque: no copy of the whole record as it grows

    // Production line (setLine). Once a reader of the line has answered a transfer, a link opened
    // and closed again with no transfer between (the station's check whether the reader is still
    // there) takes it off the cable; the next reader answers after arrivalPolls link opens that
    // found none. After the last one nothing answers any more.
    struct LineReader {
        QString model;
        QString faults;
    };
    std::deque<LineReader> nextReaders;
    QString lineFaults;                     // every reader of the line gets these first
    bool onLine = false;                    // a line was set
    bool present = true;                    // a reader is on the cable
    int arrivalPolls = DefaultArrivalPolls; // link opens that find no reader before the next one
    int arrivals = 0;                       // readers of the line that came after the first

    // What the reader received, in order.
    std::vector<Frame> frames;
    std::vector<Frame> writes() const;

    // The ten functions.
    std::int32_t DeviceInitCommunicate(std::int32_t, std::int32_t);
    std::int32_t DeviceExitCommunicate();
    std::int32_t ReaderTransfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                std::uint8_t* answer, std::int32_t* answerLength, std::int32_t answerSize);
    std::int32_t USBHidInitCommunicate();
    std::int32_t GetBootladerVersion(std::int32_t, std::uint8_t* text, std::uint8_t* length,
                                     std::int32_t size);
    std::int32_t EarseFlashApp(std::int32_t);
    std::int32_t WriteFlash(std::int32_t, std::int32_t offset, std::uint8_t* chunk, std::uint8_t chunkLength);
    std::int32_t GetSumCheck(std::uint8_t* image, std::int32_t size, std::int32_t size2);
    std::int32_t CheckBootloader(std::int32_t, std::int32_t, std::int32_t size, std::int32_t checksum);
    std::int32_t SwitchApp(std::int32_t);

    bool linkOpen = false;

private:
    // Holds the call until its round-trip time has passed since it began.
    class RoundTrip {
    public:
        RoundTrip(std::chrono::microseconds least, std::chrono::nanoseconds& processorTime);
        ~RoundTrip();
        RoundTrip(const RoundTrip&) = delete;
        RoundTrip& operator=(const RoundTrip&) = delete;

    private:
        std::chrono::steady_clock::time_point until_;
        std::chrono::nanoseconds& processorTime_;
        bool waits_;
    };
    RoundTrip roundTrip(LinkCall call) {
        return RoundTrip(roundTrips[std::size_t(call)], roundTripProcessorTime);
    }

    // Records the call; the forced status of the step, else NotInBootloader outside it, else 0.
    std::int32_t enterBootCall(const char* function, std::optional<BootStep> step, std::int32_t offset = 0,
                               std::int32_t length = 0);
    std::int32_t finishBootCall(std::int32_t result);
    void resizeDeviceBlockForModel();
    // The next reader of the line takes the cable: fresh, of its model, with its faults.
    void arrive(const LineReader& next);

    // The one transfer the reader answers without an open link: the device block, read and
    // written right after SwitchApp and before the link is opened or closed again.
    bool answersTransfer(std::uint8_t code) const;

    bool transferSinceInit_ = false;
    bool deviceBlockAfterSwitch_ = false;
    bool hidLinkOpen_ = false;
    int hidPolls_ = 0;
    bool usedSinceArrival_ = false;
    int absentPolls_ = 0;
    std::chrono::steady_clock::time_point unpluggedAt_;
};

// The process's virtual reader, configured from the environment on first use.
VirtualReader& reader();
// The ten functions of reader(), for binding in-process.
LinkFunctions linkFunctions();

} // namespace sim
