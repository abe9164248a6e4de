// The four block decoders and the read-modify-write on any answer: whatever the reader answers
// (status, bytes, length, or no length at all), nothing is read or written outside a buffer, a
// write sends back exactly the length the block's read accepts, and the bytes of the block the
// program does not own go back as they came.
#include "BlockOwnership.h"
#include "FuzzSupport.h"
#include "base/AppError.h"
#include "config/QRReader.h"
#include "reader/BlockOperations.h"
#include "config/ReaderCatalogue.h"
#include "reader/ReaderLink.h"
#include "reader/ReaderSession.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace {
// The link's functions are plain function pointers, so the fake reader they reach is global.
struct FakeReader {
    // Returned by every read transfer, and the only thing that decides whether a read reports
    // success to the program.
    std::int32_t readStatus = 0;
    // When unset, transfer leaves the caller's answer length untouched.
    std::optional<std::int32_t> readLength; // nothing: the length is left unset
    std::array<std::uint8_t, 255> answer{};
    std::int32_t writeStatus = 0;
    // One entry per write request: its command code and the payload after the two header bytes.
    std::vector<std::pair<std::uint8_t, QByteArray>> written;
} fake;

std::int32_t KAVROQR_LINKCALL init(std::int32_t, std::int32_t) {
    return 0;
}
std::int32_t KAVROQR_LINKCALL exitLink() {
    return 0;
}
// request[0] carries the command code and request[1] is 1 for a write. A write's payload starts at
// index 2, so the request must be 2 to 255 bytes long.
std::int32_t KAVROQR_LINKCALL transfer(std::int32_t, std::uint8_t* request, std::int32_t requestLength,
                                       std::uint8_t* answer, std::int32_t* answerLength, std::int32_t) {
    FUZZ_CHECK(requestLength >= 2 && requestLength <= 255);
    if (request[1] == 1) {
        fake.written.emplace_back(request[0],
                                  QByteArray(reinterpret_cast<const char*>(request + 2), requestLength - 2));
        return fake.writeStatus;
    }
    // All 255 bytes are copied whatever length is reported, so a decoder that trusts a larger
    // length still stays inside the program's buffer.
    std::copy(fake.answer.begin(), fake.answer.end(), answer);
    if (fake.readLength)
        *answerLength = *fake.readLength;
    return fake.readStatus;
}

using Operation = std::function<bool(BlockOperations&, TQRReader&)>;
// Pairs a write with the command code its request must carry.
struct Write {
    Operation write;
    std::uint8_t code;
};
const Write Writes[] = {
    {[](BlockOperations& s, TQRReader& r) { return s.WriteDeviceParams(&r).ok(); }, 131},
    {[](BlockOperations& s, TQRReader& r) { return s.WriteConnectionParams(&r).ok(); }, 129},
    {[](BlockOperations& s, TQRReader& r) { return s.WriteQRParams(&r).ok(); }, 130},
    {[](BlockOperations& s, TQRReader& r) { return s.WriteCardParams(&r).ok(); }, 128},
};

// The length each block's read accepts: code 131 takes 12 or 13, and the default case covers 128
// with 49. Code 129 with 31 gives nullopt, so no write is then expected.
std::optional<std::int32_t> acceptedLength(std::uint8_t code, std::int32_t length) {
    switch (code) {
    case 131:
        return length == 12 || length == 13 ? std::optional(length) : std::nullopt;
    case 129:
        return length == 32 ? std::optional(length) : std::nullopt;
    case 130:
        return length == 31 ? std::optional(length) : std::nullopt;
    default:
        return length == 49 ? std::optional(length) : std::nullopt;
    }
}

// Numbers take one byte each. Texts take 0 to 34 bytes as Latin-1, so any byte value can reach the
// key texts.
void fillRecord(FuzzedDataProvider& input, TQRReader& record) {
    for (const ReaderValue* p : ConfigurationProperties()) {
        if (!p->isText())
            p->setNumber(record, input.ConsumeIntegral<std::uint8_t>());
        else
            p->setText(record,
                       QString::fromLatin1(input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 34))));
    }
    record.FRSAddress = input.ConsumeIntegral<std::int32_t>();
    record.FMFCardBlockNumber = input.ConsumeIntegral<std::int32_t>();
    record.FCPUCardEFID = input.ConsumeIntegral<std::int32_t>();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    FuzzedDataProvider input(data, size);
    // fake is global, so each input starts from a fresh one, including an empty written list.
    fake = {};
    fake.readStatus = input.ConsumeBool() ? 0 : input.ConsumeIntegral<std::int32_t>();
    // When the draw is 0 (one case in eight) the length stays unset. Otherwise the length is taken
    // either near the block sizes (-2 to 300) or from the whole int32 range.
    if (input.ConsumeIntegralInRange(0, 7) != 0)
        fake.readLength = input.ConsumeBool() ? input.ConsumeIntegralInRange(-2, 300)
                                              : input.ConsumeIntegral<std::int32_t>();
    fake.writeStatus = input.ConsumeBool() ? 0 : input.ConsumeIntegral<std::int32_t>();
    // 0 to 3 pick a read and 4 to 7 pick a write; the entries are in different orders.
    const std::size_t operation = input.ConsumeIntegralInRange<std::size_t>(0, 7);
    TQRReader record;
    fillRecord(input, record);
    // A short input leaves the remaining answer bytes at zero.
    const std::vector<std::uint8_t> answer = input.ConsumeBytes<std::uint8_t>(255);
    std::copy(answer.begin(), answer.end(), fake.answer.begin());

    ReaderLink link(LinkFunctions{init, exitLink, transfer});
    ReaderSession session(link);
    session.OpenReaderLink();
    BlockOperations blocks(session);

    if (operation < 4) {
        // The decoders, through the block reads.
        const std::function<bool(TQRReader*)> reads[] = {
            [&](TQRReader* r) { return blocks.ReadDeviceParams(r).ok(); },
            [&](TQRReader* r) { return blocks.ReadConnectionParams(r).ok(); },
            [&](TQRReader* r) { return blocks.ReadQRParams(r).ok(); },
            [&](TQRReader* r) { return blocks.ReadCardParams(r).ok(); },
        };
        // A read may succeed only when the reader's status is 0, and a read never sends a write.
        const bool read = reads[operation](&record);
        FUZZ_CHECK(!read || fake.readStatus == 0);
        FUZZ_CHECK(fake.written.empty());
        return 0;
    }

    const Write& write = Writes[operation - 4];
    bool written = false;
    try {
        written = write.write(blocks, record);
    } catch (const EConvertError&) {
        FUZZ_CHECK(fake.written.empty()); // a key text that is no hexadecimal sends nothing
        return 0;
    }
    // A write is expected only when its read succeeded with a length the block accepts. In every
    // other case, nothing may be sent and the write must fail.
    const std::optional<std::int32_t> length =
        fake.readStatus == 0 && fake.readLength ? acceptedLength(write.code, *fake.readLength) : std::nullopt;
    if (!length) {
        FUZZ_CHECK(!written && fake.written.empty());
        return 0;
    }
    FUZZ_CHECK(fake.written.size() == 1 && fake.written[0].first == write.code);
    // The write's result follows the status the fake returns for it.
    FUZZ_CHECK(written == (fake.writeStatus == 0));
    const QByteArray& sent = fake.written[0].second;
    FUZZ_CHECK(sent.size() == *length);
    // The block as the read saw it: the first *length answer bytes, compared with what was sent
    // back.
    const QByteArray answered(reinterpret_cast<const char*>(fake.answer.data()), *length);
    FUZZ_CHECK(ownership::keepsUnowned(write.code, answered, sent));
    return 0;
}
