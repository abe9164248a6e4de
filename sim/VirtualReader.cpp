/*
 * Implements the virtual reader's application side, the process-wide instance and its table of
 * exported link calls. Each link call first builds a RoundTrip, whose destructor holds the return
 * until the call's configured time has passed. DeviceInitCommunicate and DeviceExitCommunicate
 * move the reader between link open, unplugged for an update and, on a production line, absent
 * until the next reader arrives. ReaderTransfer records each frame, applies any injected fault,
 * and reads or writes the parameter blocks, saving state after a write. The private flags
 * transferSinceInit_, deviceBlockAfterSwitch_ and usedSinceArrival_ carry state from call to call,
 * so call order matters: a second open with no transfer in between counts as the update's poll.
 */
#include "VirtualReader.h"

#include "ReaderModel.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <thread>

namespace sim {
namespace {
constexpr std::uint8_t FirmwareVersionCode = 18;
// Caps a reply, a request and a full firmware name at 255 bytes.
constexpr std::int32_t MaxAnswer = 255;

// Short model names a newcomer can type: V or H, an optional K, E or M, in any case.
bool isShortModel(const QString& model) {
    // Upper-casing makes "vke" become "VKE": three characters with K second, V first and E last,
    // so it is accepted. "VXE" fails the K check. An empty text fails the size tests before any
    // character is indexed.
    const QString name = model.toUpper();
    const bool keypad = name.size() == 3 && name[1] == 'K';
    return (name.size() == 2 || keypad) && (name[0] == 'V' || name[0] == 'H') &&
           (name.back() == 'E' || name.back() == 'M');
}
} // namespace

VirtualReader::VirtualReader() {
    reset();
}

void VirtualReader::reset() {
    // The default name always passes firmwareNameForModel because its variant is "VKE", so blocks
    // are always rebuilt here.
    setModel(QString::fromLatin1(model::DefaultFirmwareName));
    linkOpens = true;
    linkOpen = false;
    faults.clear();
    frames.clear();
    statePath.clear();
    mode = Mode::Application;
    unplugsForUpdate = true;
    replugPolls = DefaultReplugPolls;
    replugMs = 0;
    bootFaults.clear();
    image.clear();
    erased = false;
    verified = false;
    bootCalls.clear();
    transferSinceInit_ = false;
    deviceBlockAfterSwitch_ = false;
    hidLinkOpen_ = false;
    hidPolls_ = 0;
    nextReaders.clear();
    lineFaults.clear();
    onLine = false;
    present = true;
    arrivalPolls = DefaultArrivalPolls;
    arrivals = 0;
    usedSinceArrival_ = false;
    absentPolls_ = 0;
    // Zero round trips make every call answer at once.
    roundTrips.fill(std::chrono::microseconds::zero());
    roundTripProcessorTime = {};
}

// The clock is read only when the call waits: an undelayed call costs nothing more.
VirtualReader::RoundTrip::RoundTrip(std::chrono::microseconds least, std::chrono::nanoseconds& processorTime)
    : processorTime_(processorTime), waits_(least.count() > 0) {
    // A zero or negative time never reads the clock, so the destructor returns at once.
    if (waits_)
        until_ = std::chrono::steady_clock::now() + least;
}

VirtualReader::RoundTrip::~RoundTrip() {
    if (!waits_)
        return;
    // Where CLOCK_THREAD_CPUTIME_ID is not defined, now stays zero and the wait adds nothing to
    // processorTime_.
    const auto threadTime = [] {
        timespec now{};
#ifdef CLOCK_THREAD_CPUTIME_ID
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
#endif
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto before = threadTime();
    // Runs after the call's body has produced its result, so the caller gets the answer only when
    // the round trip is over.
    std::this_thread::sleep_until(until_);
    processorTime_ += threadTime() - before;
}

QString VirtualReader::firmwareNameForModel(const QString& model) {
    const QString text = model.trimmed();
    if (isShortModel(text))
        return QStringLiteral("Kavro-QR-%1-1.0.3").arg(text.toUpper());
    // A full name needs a third dash-separated piece. "Kavro-QR" has only two, so it is refused
    // and an empty name is returned.
    if (text.contains('-') && text.size() <= MaxAnswer && !model::variant(text).isEmpty())
        return text;
    return QString();
}

bool VirtualReader::setModel(const QString& model) {
    const QString name = firmwareNameForModel(model);
    if (name.isEmpty())
        return false;
    firmwareName = name;
    // Replaces every block, which discards any earlier writes.
    blocks = model::defaultBlocks(name);
    return true;
}

std::vector<Frame> VirtualReader::writes() const {
    std::vector<Frame> result;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(result),
                 [](const Frame& f) { return f.direction == 1; });
    return result;
}

// A reader running its application answers the link open. The firmware update polls this call
// until the reader is gone: a second open while the link is still open, with no transfer since
// the first, is taken as that poll; the reader still answers it and is unplugged right after.
std::int32_t VirtualReader::DeviceInitCommunicate(std::int32_t, std::int32_t) {
    const RoundTrip trip = roundTrip(LinkCall::DeviceInitCommunicate);
    // Any link open ends the window in which the device block answers without a link.
    deviceBlockAfterSwitch_ = false;
    if (!present) {
        // Example with arrivalPolls 2: the first two opens fail and raise absentPolls_ to 2, and
        // the third brings in the next reader. With no readers left, every open fails.
        if (nextReaders.empty() || absentPolls_ < arrivalPolls) {
            ++absentPolls_;
            return Status::NoReader;
        }
        arrive(nextReaders.front());
        nextReaders.pop_front();
    }
    if (!linkOpens || mode != Mode::Application) {
        linkOpen = false;
        return Status::NoReader;
    }
    // Still answers 0 but leaves the link closed. Resetting hidPolls_ makes the replugPolls count
    // start again from this unplug.
    if (linkOpen && !transferSinceInit_ && unplugsForUpdate) {
        linkOpen = false;
        mode = Mode::Unplugged;
        hidPolls_ = 0;
        unpluggedAt_ = std::chrono::steady_clock::now();
        return 0;
    }
    linkOpen = true;
    transferSinceInit_ = false;
    return 0;
}

std::int32_t VirtualReader::DeviceExitCommunicate() {
    const RoundTrip trip = roundTrip(LinkCall::DeviceExitCommunicate);
    // On a line, the station's check that finds the reader still there is the moment the
    // operator takes it off.
    if (onLine && linkOpen && !transferSinceInit_ && usedSinceArrival_) {
        present = false;
        absentPolls_ = 0;
    }
    linkOpen = false;
    deviceBlockAfterSwitch_ = false;
    return 0;
}

bool VirtualReader::answersTransfer(std::uint8_t code) const {
    if (mode != Mode::Application || !linkOpens || !present)
        return false;
    return linkOpen || (deviceBlockAfterSwitch_ && code == model::DeviceBlockCode);
}

// Transfers are answered while the application runs and the link is open, and the device block
// right after SwitchApp (see answersTransfer). The answer never exceeds 255 bytes nor the size
// the caller gives as the last argument (when that is between 1 and 255). A block write must
// carry exactly as many bytes as the block holds.
std::int32_t VirtualReader::ReaderTransfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                           std::uint8_t* answer, std::int32_t* answerLength,
                                           std::int32_t answerSize) {
    const RoundTrip trip = roundTrip(LinkCall::ReaderTransfer);
    // A frame needs at least the code and direction bytes. The status only says whether a reader
    // would have answered the first byte.
    if (!request || !answer || !answerLength || requestLength < 2 || requestLength > MaxAnswer)
        return answersTransfer(request && requestLength > 0 ? request[0] : 0) ? Status::BadRequest
                                                                              : Status::NoReader;
    if (!answersTransfer(request[0]))
        return Status::NoReader;
    // Set before any fault is checked, so a faulted transfer still counts as use of the link and
    // of the reader.
    transferSinceInit_ = true;
    usedSinceArrival_ = true;
    Frame frame{request[0], request[1],
                QByteArray(reinterpret_cast<const char*>(request + 2), requestLength - 2)};
    // Recorded before a forced status returns, so writes() also lists frames that failed.
    frames.push_back(frame);
    const auto fault = faults.find({frame.code, frame.direction});
    if (fault != faults.end() && fault->second.status)
        return *fault->second.status;

    QByteArray reply;
    if (frame.code == FirmwareVersionCode && frame.direction == 0) {
        reply = firmwareName.toLatin1();
    } else if (blocks.count(frame.code) && frame.direction <= 1) {
        if (frame.direction == 1) {
            if (frame.payload.size() != blocks[frame.code].size())
                return Status::WrongLength;
            QByteArray stored = frame.payload;
            // Example: keptBytes {5} on a 12-byte write stores the payload except byte 5, which
            // keeps its old value. Indices past the payload are ignored.
            if (fault != faults.end())
                for (const int kept : fault->second.keptBytes)
                    if (kept < stored.size())
                        stored[kept] = blocks[frame.code][kept];
            blocks[frame.code] = stored;
            saveState();
        }
        reply = blocks[frame.code];
    } else {
        return Status::UnknownCommand;
    }
    // The override replaces only the answer; a write has already been stored and saved.
    if (fault != faults.end() && fault->second.answer)
        reply = *fault->second.answer;
    // Example: answerSize 4 copies 4 bytes, while 0, a negative size or 255 and above allow 255.
    const std::int32_t capacity = answerSize > 0 && answerSize < MaxAnswer ? answerSize : MaxAnswer;
    reply.truncate(capacity);
    std::memcpy(answer, reply.constData(), size_t(reply.size()));
    // The reply is still copied, but answerLength keeps whatever the caller left in it.
    if (fault != faults.end() && fault->second.leavesLengthUnset)
        return 0;
    *answerLength = std::int32_t(reply.size());
    if (fault != faults.end() && fault->second.answerLength)
        *answerLength = *fault->second.answerLength;
    return 0;
}

VirtualReader& reader() {
    // The function-local static is built once, on the first call, and reads the environment only
    // then.
    static VirtualReader instance = [] {
        VirtualReader r;
        r.configureFromEnvironment();
        return r;
    }();
    return instance;
}

namespace {
// These wrappers give each member call the KAVROQR_LINKCALL calling convention so it can go into
// the function table.
std::int32_t KAVROQR_LINKCALL init(std::int32_t a, std::int32_t b) {
    return reader().DeviceInitCommunicate(a, b);
}
std::int32_t KAVROQR_LINKCALL exitLink() {
    return reader().DeviceExitCommunicate();
}
std::int32_t KAVROQR_LINKCALL transfer(std::int32_t a, std::uint8_t* r, std::int32_t rl, std::uint8_t* an,
                                       std::int32_t* al, std::int32_t b) {
    return reader().ReaderTransfer(a, r, rl, an, al, b);
}
std::int32_t KAVROQR_LINKCALL hidInit() {
    return reader().USBHidInitCommunicate();
}
std::int32_t KAVROQR_LINKCALL bootVersion(std::int32_t a, std::uint8_t* t, std::uint8_t* l, std::int32_t b) {
    return reader().GetBootladerVersion(a, t, l, b);
}
std::int32_t KAVROQR_LINKCALL erase(std::int32_t a) {
    return reader().EarseFlashApp(a);
}
std::int32_t KAVROQR_LINKCALL writeFlash(std::int32_t a, std::int32_t o, std::uint8_t* c, std::uint8_t l) {
    return reader().WriteFlash(a, o, c, l);
}
std::int32_t KAVROQR_LINKCALL sumCheck(std::uint8_t* i, std::int32_t s, std::int32_t s2) {
    return reader().GetSumCheck(i, s, s2);
}
std::int32_t KAVROQR_LINKCALL checkBoot(std::int32_t a, std::int32_t b, std::int32_t s, std::int32_t c) {
    return reader().CheckBootloader(a, b, s, c);
}
std::int32_t KAVROQR_LINKCALL switchApp(std::int32_t a) {
    return reader().SwitchApp(a);
}
std::int32_t KAVROQR_LINKCALL virtualReaderMark() {
    return VirtualReaderMarkValue;
}
} // namespace

// Brace initialisation fills the members in order, so this list must follow LinkFunctions' member
// order.
LinkFunctions linkFunctions() {
    return {init,       exitLink, transfer,  hidInit,   bootVersion,      erase,
            writeFlash, sumCheck, checkBoot, switchApp, virtualReaderMark};
}

} // namespace sim
