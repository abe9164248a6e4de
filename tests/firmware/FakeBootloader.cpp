/*
 * Stands in for the reader's link library with free functions that all work on one process-wide
 * FakeBootloader, so a ReaderLink built from fakeBootloaderFunctions() drives the fake as it would
 * a real reader. Each function counts or records its call and then returns the fake's configured
 * answer: the application and bootloader polls count down their budgets, transfer answers request
 * codes 18 and 131, and each bootloader operation returns -100 for an unexpected argument and
 * otherwise results(name). resetFakeBootloader() swaps in a new object, so a test reads the fake
 * through fakeBootloader() again after each reset.
 */
#include "FakeBootloader.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// The object sits behind a unique_ptr so that a reset can replace it whole; fake() dereferences it
// anew on every call.
std::unique_ptr<FakeBootloader>& instance() {
    static auto fake = std::make_unique<FakeBootloader>();
    return fake;
}

FakeBootloader& fake() {
    return *instance();
}

// Counts every call and answers 0 while the application is still present. With applicationPolls =
// 2 the calls return 0, 0, -1, -1, …; a value of -1 is never decremented, so every call returns 0.
std::int32_t KAVROQR_LINKCALL init(std::int32_t, std::int32_t) {
    ++fake().applicationPollCalls;
    if (fake().applicationPolls == 0)
        return -1;
    if (fake().applicationPolls > 0)
        --fake().applicationPolls;
    return 0;
}

std::int32_t KAVROQR_LINKCALL exitLink() {
    fake().calls.push_back("DeviceExitCommunicate");
    return 0;
}

// Byte 0 of the request is the code and byte 1 the direction (1 writes); the payload starts at
// byte 2. The exchange is recorded before transferStatus is checked, so failed exchanges also
// appear in transfers. A code other than 18 or 131 gets an empty answer.
std::int32_t KAVROQR_LINKCALL transfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                       std::uint8_t* answer, std::int32_t* answerLength, std::int32_t) {
    fake().transfers.emplace_back(request[0],
                                  QByteArray(reinterpret_cast<const char*>(request + 2), requestLength - 2));
    if (fake().transferStatus != 0)
        return fake().transferStatus;
    QByteArray reply;
    if (request[0] == 18)
        reply = fake().firmwareName.toLatin1();
    else if (request[0] == 131)
        reply = request[1] == 1 ? (fake().deviceBlock = fake().transfers.back().second) : fake().deviceBlock;
    std::memcpy(answer, reply.constData(), size_t(reply.size()));
    *answerLength = std::int32_t(reply.size());
    return 0;
}

// The reverse of init: -1 while bootloaderPolls is above 0. With bootloaderPolls = 1 the calls
// return -1, 0, 0, …; -1 makes every call fail.
std::int32_t KAVROQR_LINKCALL hidInit() {
    ++fake().bootloaderPollCalls;
    if (fake().bootloaderPolls == 0)
        return 0;
    if (fake().bootloaderPolls > 0)
        --fake().bootloaderPolls;
    return -1;
}

std::int32_t KAVROQR_LINKCALL bootVersion(std::int32_t device, std::uint8_t* text, std::uint8_t* length,
                                          std::int32_t size) {
    fake().calls.push_back("GetBootladerVersion");
    if (device != 0 || size != 255)
        return -100;
    // Up to 255 bytes of versionText are copied whatever versionLength says, so the caller also
    // sees bytes past the stated length.
    std::memcpy(text, fake().versionText.constData(), std::min<size_t>(fake().versionText.size(), 255));
    length[0] = fake().versionLength;
    return fake().result("GetBootladerVersion");
}

std::int32_t KAVROQR_LINKCALL erase(std::int32_t device) {
    fake().calls.push_back("EarseFlashApp");
    return device == 0 ? fake().result("EarseFlashApp") : -100;
}

std::int32_t KAVROQR_LINKCALL writeFlash(std::int32_t device, std::int32_t offset, std::uint8_t* chunk,
                                         std::uint8_t length) {
    fake().calls.push_back("WriteFlash");
    fake().chunks.emplace_back(offset, length);
    if (device != 0)
        return -100;
    // flash grows to cover each chunk, so after contiguous chunks it holds the image byte for
    // byte.
    if (fake().flash.size() < offset + length)
        fake().flash.resize(offset + length);
    std::memcpy(fake().flash.data() + offset, chunk, length);
    return fake().result("WriteFlash");
}

std::int32_t KAVROQR_LINKCALL sumCheck(std::uint8_t* image, std::int32_t size, std::int32_t size2) {
    fake().calls.push_back("GetSumCheck");
    if (size != size2)
        return -100;
    fake().summedImage = QByteArray(reinterpret_cast<const char*>(image), size);
    // Returns the configured checksum instead of computing one; the image is kept so a test can
    // check what was summed.
    return fake().checksum;
}

std::int32_t KAVROQR_LINKCALL checkBoot(std::int32_t a, std::int32_t b, std::int32_t size, std::int32_t sum) {
    fake().calls.push_back("CheckBootloader");
    fake().checkBootloaderArguments = {a, b, size, sum};
    return fake().result("CheckBootloader");
}

std::int32_t KAVROQR_LINKCALL switchApp(std::int32_t device) {
    fake().calls.push_back("SwitchApp");
    return device == 0 ? fake().result("SwitchApp") : -100;
}
} // namespace

FakeBootloader& fakeBootloader() {
    return fake();
}

void resetFakeBootloader() {
    instance() = std::make_unique<FakeBootloader>();
}

// The order follows LinkFunctions' members, one function for each.
LinkFunctions fakeBootloaderFunctions() {
    return {init,  exitLink,   transfer, hidInit,   bootVersion,
            erase, writeFlash, sumCheck, checkBoot, switchApp};
}
