#include "VirtualReader.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}
} // namespace

VirtualReader::VirtualReader() {
    reset();
}

void VirtualReader::reset() {
    firmwareName = "Kavro-QR-VKE-1.0.3";
    QByteArray device = bytes({1, 5, 0, 0x03, 0, 'Q', 'U', 'A', 'R', 'N', 0, 0, 1});
    blocks = {{128, QByteArray(49, 0)},
              {129, bytes({26, 5, 10, 0, 1}) + QByteArray(27, 0)},
              {130, QByteArray(31, 0)},
              {131, device}};
    linkOpens = true;
    linkOpen = false;
    faults.clear();
    frames.clear();
}

void VirtualReader::configureFromEnvironment() {}

std::vector<Frame> VirtualReader::writes() const {
    std::vector<Frame> result;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(result),
                 [](const Frame& f) { return f.direction == 1; });
    return result;
}

std::int32_t VirtualReader::DeviceInitCommunicate(std::int32_t, std::int32_t) {
    linkOpen = linkOpens;
    return linkOpens ? 0 : -1;
}

std::int32_t VirtualReader::DeviceExitCommunicate() {
    linkOpen = false;
    return 0;
}

std::int32_t VirtualReader::ReaderTransfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                           std::uint8_t* answer, std::int32_t* answerLength, std::int32_t) {
    if (requestLength < 2 || requestLength > 255)
        return -2;
    Frame frame{request[0], request[1],
                QByteArray(reinterpret_cast<const char*>(request + 2), requestLength - 2)};
    frames.push_back(frame);
    const auto fault = faults.find({frame.code, frame.direction});
    if (fault != faults.end() && fault->second.status)
        return *fault->second.status;

    QByteArray reply;
    if (frame.code == 18) {
        reply = firmwareName.toLatin1();
    } else if (blocks.count(frame.code)) {
        if (frame.direction == 1)
            blocks[frame.code] = frame.payload;
        reply = blocks[frame.code];
    } else {
        return -3;
    }
    reply.truncate(255);
    std::memcpy(answer, reply.constData(), size_t(reply.size()));
    *answerLength = std::int32_t(reply.size());
    if (fault != faults.end() && fault->second.answerLength)
        *answerLength = *fault->second.answerLength;
    return 0;
}

std::int32_t VirtualReader::USBHidInitCommunicate() {
    return -1;
}
std::int32_t VirtualReader::GetBootladerVersion(std::int32_t, std::uint8_t*, std::uint8_t*, std::int32_t) {
    return -1;
}
std::int32_t VirtualReader::EarseFlashApp(std::int32_t) {
    return -1;
}
std::int32_t VirtualReader::WriteFlash(std::int32_t, std::int32_t, std::uint8_t*, std::uint8_t) {
    return -1;
}
std::int32_t VirtualReader::GetSumCheck(std::uint8_t*, std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t VirtualReader::CheckBootloader(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return -1;
}
std::int32_t VirtualReader::SwitchApp(std::int32_t) {
    return -1;
}

VirtualReader& reader() {
    static VirtualReader instance = [] {
        VirtualReader r;
        r.configureFromEnvironment();
        return r;
    }();
    return instance;
}

namespace {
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
} // namespace

LinkFunctions linkFunctions() {
    return {init,  exitLink,   transfer, hidInit,   bootVersion,
            erase, writeFlash, sumCheck, checkBoot, switchApp};
}

} // namespace sim
