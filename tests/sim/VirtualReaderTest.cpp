/*
 * Exercises sim::VirtualReader, an in-process model of the reader, by calling the same functions
 * the link library exports in the order the utility uses them. Helpers build transfer frames, open
 * the link, put the reader into its bootloader and run the whole update sequence, stopping at the
 * first nonzero status. The tests cover each model's starting blocks, block writes and the JSON
 * state file, and the unplug and replug during an update. They also cover the bootloader's chunk,
 * size and checksum rules and the bounds of callers' buffers. Finally they cover the text lists
 * that set faults, round-trip delays, models and a line of readers, given as arguments or
 * environment variables.
 */
#include "VirtualReader.h"
#include "FirmwareImage.h"
#include "ReaderModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using sim::BootStep;
using sim::LinkCall;
using sim::Mode;
using sim::VirtualReader;
namespace Status = sim::Status;

namespace {

// One exchange as the utility sends it: a 255-byte answer buffer, the size 255 last.
struct Reply {
    // status is the call's result and length is the length the reader reported. bytes is the
    // answer cut to that length, so length may exceed what bytes holds.
    std::int32_t status = 0;
    QByteArray bytes;
    std::int32_t length = 0;
};

// Builds the request as the code, a direction byte (0 read, 1 write) and the payload, and passes
// the payload size plus 2 as the request length. It always offers a 255-byte answer. The reported
// length is clamped to 0..255 before copying because a fault can report more than was written:
// with 130r:len=300, length is 300 but bytes keeps 255.
Reply exchange(VirtualReader& reader, std::uint8_t code, const QByteArray* payload = nullptr) {
    std::array<std::uint8_t, 255> frame{};
    frame[0] = code;
    frame[1] = payload ? 1 : 0;
    const int payloadSize = payload ? int(payload->size()) : 0;
    if (payload)
        std::copy(payload->begin(), payload->end(), frame.begin() + 2);
    std::array<std::uint8_t, 255> answer{};
    Reply reply;
    reply.status =
        reader.ReaderTransfer(255, frame.data(), payloadSize + 2, answer.data(), &reply.length, 255);
    reply.bytes = QByteArray(reinterpret_cast<const char*>(answer.data()), std::clamp(reply.length, 0, 255));
    return reply;
}

// The link opened, as the utility does before its transfers.
void openLink(VirtualReader& reader) {
    // ASSERT inside a void helper only returns from the helper; the calling test carries on after
    // a failure.
    ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
}

// A reader sitting in its bootloader, with the bootloader's link answered.
void enterBootloader(VirtualReader& reader) {
    // Sets the mode directly instead of going through the unplug polls, then opens the HID link
    // the bootloader steps need; without it, erase and write answer NoHidLink.
    reader.mode = Mode::Bootloader;
    ASSERT_EQ(reader.USBHidInitCommunicate(), 0);
}

// The update procedure's calls on a reader that already sits in its bootloader; the result of
// the first call that fails, else 0.
std::int32_t flash(VirtualReader& reader, QByteArray image) {
    std::array<std::uint8_t, 255> text{}, length{};
    if (const auto status = reader.USBHidInitCommunicate())
        return status;
    if (const auto status = reader.GetBootladerVersion(0, text.data(), length.data(), 255))
        return status;
    if (const auto status = reader.EarseFlashApp(0))
        return status;
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    // Sends the image in MaxChunk pieces at rising offsets, the last one shorter: a 100-byte image
    // goes as 48, 48 and 4 bytes at offsets 0, 48 and 96.
    for (int offset = 0; offset < image.size(); offset += VirtualReader::MaxChunk) {
        std::array<std::uint8_t, 255> chunk{};
        const int size = std::min<int>(VirtualReader::MaxChunk, int(image.size()) - offset);
        std::copy_n(bytes + offset, size, chunk.begin());
        if (const auto status = reader.WriteFlash(0, offset, chunk.data(), std::uint8_t(size)))
            return status;
    }
    // The checksum is taken over the whole image and handed to CheckBootloader with the image
    // size; both must match what was written.
    const std::int32_t sum =
        reader.GetSumCheck(bytes, std::int32_t(image.size()), std::int32_t(image.size()));
    if (const auto status = reader.CheckBootloader(0, 0, std::int32_t(image.size()), sum))
        return status;
    // SwitchApp's result is the procedure's result, so 0 means every step passed.
    return reader.SwitchApp(0);
}

QStringList functionNames(const VirtualReader& reader) {
    QStringList names;
    // bootCalls holds the bootloader-side calls in order, GetSumCheck and refused calls included.
    for (const auto& call : reader.bootCalls)
        names << call.function;
    return names;
}

// Sets environment variables for one test and removes them afterwards.
class ScopedEnvironment {
public:
    // Keeps only the name pointer, so the name must outlive the object; string literals do.
    void set(const char* name, const QByteArray& value) {
        qputenv(name, value);
        names_.push_back(name);
    }
    // Removes every variable that was set, including ones set twice, so nothing leaks into later
    // tests.
    ~ScopedEnvironment() {
        for (const char* name : names_)
            qunsetenv(name);
    }

private:
    std::vector<const char*> names_;
};

} // namespace

// One model: the text given to setModel (empty keeps the default), the firmware name it should
// report, the device block's length, and whether the card block enables MF rather than ID cards.
struct ModelCase {
    const char* name;
    const char* model;
    const char* firmwareName;
    int deviceLength;
    bool mifare;
};

// gtest shows a case by its name (here and for the tables below).
void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class VirtualReaderModels : public ::testing::TestWithParam<ModelCase> {};

// Every model starts as a reader the utility admits, with blocks of the lengths the utility
// accepts and values inside the ranges its pages offer.
TEST_P(VirtualReaderModels, FreshReaderIsPlausible) {
    const ModelCase& c = GetParam();
    VirtualReader reader;
    // An empty model string means the reader's own default, since setModel rejects the empty
    // string.
    if (*c.model) {
        ASSERT_TRUE(reader.setModel(c.model));
    }
    openLink(reader);
    EXPECT_EQ(reader.firmwareName, c.firmwareName);

    // Request 18 answers with the firmware name itself.
    EXPECT_EQ(exchange(reader, 18).bytes, QByteArray(c.firmwareName));
    const QByteArray device = exchange(reader, 131).bytes;
    ASSERT_EQ(device.size(), c.deviceLength);
    // Bytes 5 to 10 of the device block hold the manufacturer text with a trailing zero, the same
    // six bytes that erase zeroes.
    EXPECT_EQ(device.mid(5, 6), QByteArray("QUARN\0", 6));
    EXPECT_LE(quint8(device[11]), 4); // baud code

    const QByteArray connection = exchange(reader, 129).bytes;
    ASSERT_EQ(connection.size(), 32);
    EXPECT_EQ(connection[0], 26);
    EXPECT_TRUE(connection[1] >= 1 && connection[1] <= 99);
    EXPECT_TRUE(connection[2] >= 0 && connection[2] <= 89);

    const QByteArray qr = exchange(reader, 130).bytes;
    ASSERT_EQ(qr.size(), 31);
    EXPECT_TRUE(qr[27] == 0 || qr[27] == 4 || qr[27] == 5);
    EXPECT_LE(qr[30], 10);

    const QByteArray card = exchange(reader, 128).bytes;
    ASSERT_EQ(card.size(), 49);
    EXPECT_EQ(quint8(card[28]), 0x80);
    // For these models, each enables one of the two card families and not the other, as chosen by
    // the mifare flag.
    EXPECT_EQ((card[29] & 0x02) != 0, c.mifare) << "MF cards";
    EXPECT_EQ((card[29] & 0x10) != 0, !c.mifare) << "ID cards";
    EXPECT_TRUE(card[34] <= 15 && card[35] >= 1 && card[35] <= 16);
    EXPECT_TRUE(card[42] <= 3 && card[43] >= 1 && card[43] <= 4);
    EXPECT_TRUE(card[44] <= 7 && card[45] >= 1 && card[45] <= 8);
    EXPECT_LE(card[6], 64);
    EXPECT_LE(card[7], 8);
}

// The lower-case vm and the full name show that setModel ignores case and also accepts a complete
// firmware name, which it then reports unchanged.
INSTANTIATE_TEST_SUITE_P(Models, VirtualReaderModels,
                         ::testing::Values(ModelCase{"Default", "", "Kavro-QR-VKE-1.0.3", 13, false},
                                           ModelCase{"VE", "VE", "Kavro-QR-VE-1.0.3", 12, false},
                                           ModelCase{"LowerCaseVM", "vm", "Kavro-QR-VM-1.0.3", 12, true},
                                           ModelCase{"HKM", "HKM", "Kavro-QR-HKM-1.0.3", 13, true},
                                           ModelCase{"FullName", "Kavro-QR-HE-2.0.0", "Kavro-QR-HE-2.0.0", 12,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualReader, UnknownModelChangesNothing) {
    VirtualReader reader;
    // None of these is a known model: empty text, unknown letters, near misses and a prefix alone.
    // Each rejection leaves the default name.
    for (const char* model : {"", "X", "VKK", "VEE", "Kavro"})
        EXPECT_FALSE(reader.setModel(model)) << model;
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-VKE-1.0.3");
}

TEST(VirtualReader, WriteIsWhatTheNextReadAnswersAndSurvivesARestart) {
    QTemporaryDir dir;
    VirtualReader reader;
    openLink(reader);
    // Setting statePath makes later writes persist to that file without an explicit save; the
    // restart below reads it back.
    reader.statePath = dir.filePath("reader.json");
    QByteArray connection = reader.blocks[129];
    connection[0] = 34;
    connection[1] = 77;

    const Reply written = exchange(reader, 129, &connection);
    ASSERT_EQ(written.status, 0);
    // A write answers with the block as stored, the same bytes a following read returns.
    EXPECT_EQ(written.bytes, connection);
    EXPECT_EQ(exchange(reader, 129).bytes, connection);

    VirtualReader restarted;
    restarted.statePath = reader.statePath;
    ASSERT_TRUE(restarted.loadState());
    EXPECT_EQ(restarted.blocks, reader.blocks);
    EXPECT_EQ(restarted.firmwareName, reader.firmwareName);
    // Mode is stored too, so a reader that was in its application stays there after loading.
    EXPECT_EQ(restarted.mode, Mode::Application);
}

class CorruptState : public ::testing::TestWithParam<const char*> {};

// A state file that is not entirely sound is not taken at all.
TEST_P(CorruptState, LeavesTheDefaults) {
    QTemporaryDir dir;
    VirtualReader reader;
    reader.statePath = dir.filePath("reader.json");
    // The empty parameter stands for no file at all, so nothing is written.
    if (*GetParam()) {
        QFile file(reader.statePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam());
    }
    EXPECT_FALSE(reader.loadState());
    // A rejected file leaves blocks, name and mode at the defaults, with no partial update.
    EXPECT_EQ(reader.blocks, sim::model::defaultBlocks(sim::model::DefaultFirmwareName));
    EXPECT_EQ(reader.firmwareName, sim::model::DefaultFirmwareName);
    EXPECT_EQ(reader.mode, Mode::Application);
}

// In order: no file, text that is not JSON, a JSON array, format alone, an unknown format number,
// an empty firmware name, no bootloader key, a block with an odd number of hex digits, a block
// with non-hex digits, a key that is not a stored block, and an empty block.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptState,
    ::testing::Values(
        "", // missing
        "not json", "[]", R"({"format":1})",
        R"({"format":2,"firmwareName":"Kavro-QR-VE-9","bootloader":false,"blocks":{"129":"1a05"}})",
        R"({"format":1,"firmwareName":"","bootloader":false,"blocks":{"129":"1a05"}})",
        R"({"format":1,"firmwareName":"Kavro-QR-VE-9","blocks":{"129":"1a05"}})",
        R"({"format":1,"firmwareName":"Kavro-QR-VE-9","bootloader":false,"blocks":{"129":"1a0"}})",
        R"({"format":1,"firmwareName":"Kavro-QR-VE-9","bootloader":false,"blocks":{"129":"zz"}})",
        R"({"format":1,"firmwareName":"Kavro-QR-VE-9","bootloader":false,"blocks":{"18":"1a05"}})",
        R"({"format":1,"firmwareName":"Kavro-QR-VE-9","bootloader":false,"blocks":{"129":"1a05","131":""}})"),
    [](const auto& info) { return "File" + std::to_string(info.index); });

// The update's polling unplugs the reader, the bootloader answers after the configured number
// of polls, and the switch leaves the reader running the image it received.
TEST(VirtualReaderBootloader, UpdateFromAConnectedReader) {
    VirtualReader reader;
    // With three polls, the bootloader ignores the first three HID polls after the unplug and
    // answers the fourth.
    reader.replugPolls = 3;
    // The image is the name marker, the new name and a terminating zero, padded with 0xA5 to 100
    // bytes, so flash sends chunks of 48, 48 and 4.
    const QByteArray image =
        (QByteArray(sim::firmware::NameMarker) + "Kavro-QR-VKE-1.1.0" + QByteArray(1, '\0'))
            .leftJustified(100, '\xA5');

    ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0); // connect
    ASSERT_EQ(exchange(reader, 131).status, 0);

    // The first poll on the open link still answers. The second answers too, then the reader
    // unplugs itself to enter the bootloader. From then on, link opens and transfers fail.
    EXPECT_EQ(reader.DeviceInitCommunicate(100, 0), 0); // the update's first poll
    EXPECT_EQ(reader.DeviceInitCommunicate(100, 0), 0); // still there, unplugged right after
    EXPECT_EQ(reader.mode, Mode::Unplugged);
    EXPECT_NE(reader.DeviceInitCommunicate(100, 0), 0);
    EXPECT_NE(exchange(reader, 18).status, 0);
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_NE(reader.USBHidInitCommunicate(), 0) << poll;
    ASSERT_EQ(reader.USBHidInitCommunicate(), 0);
    EXPECT_EQ(reader.mode, Mode::Bootloader);

    std::array<std::uint8_t, 255> text{}, length{};
    ASSERT_EQ(reader.GetBootladerVersion(0, text.data(), length.data(), 255), 0);
    // The length byte holds the text length minus one: BL-2.1.0 has 8 bytes and length[0] is 7.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(text.data()), length[0] + 1), "BL-2.1.0");

    ASSERT_EQ(reader.EarseFlashApp(0), 0);
    EXPECT_EQ(reader.blocks[131].mid(5, 6), QByteArray(6, '\0')) << "erase clears the product key";

    // Cleared so the recorded calls start with flash's own sequence.
    reader.bootCalls.clear();
    ASSERT_EQ(flash(reader, image), 0);
    EXPECT_EQ(reader.image, image);
    EXPECT_EQ(functionNames(reader),
              QStringList({"USBHidInitCommunicate", "GetBootladerVersion", "EarseFlashApp", "WriteFlash",
                           "WriteFlash", "WriteFlash", "GetSumCheck", "CheckBootloader", "SwitchApp"}));
    // Index 5 is the third WriteFlash, the 4-byte tail at offset 96.
    EXPECT_EQ(reader.bootCalls[5].offset, 96);
    EXPECT_EQ(reader.bootCalls[5].length, 4);

    // SwitchApp returns the reader to its application with the flashed name, reachable through a
    // normal link again.
    EXPECT_EQ(reader.mode, Mode::Application);
    EXPECT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    EXPECT_EQ(exchange(reader, 18).bytes, "Kavro-QR-VKE-1.1.0");
}

// Transfers need the open link; a block write must match the block's length.
TEST(VirtualReader, IsStrictAboutTheLinkAndTheLengths) {
    VirtualReader reader;
    const QByteArray connection = reader.blocks[129];
    // Without DeviceInitCommunicate, reads and writes alike answer NoReader and leave no recorded
    // frame.
    EXPECT_EQ(exchange(reader, 18).status, Status::NoReader);
    EXPECT_EQ(exchange(reader, 129, &connection).status, Status::NoReader);
    EXPECT_TRUE(reader.frames.empty());

    openLink(reader);
    // The block is 32 bytes long. Shorter, longer and empty payloads are refused, and the stored
    // block stays as it was.
    for (const int size : {0, 5, 31, 33, 60}) {
        const QByteArray payload(size, '\x42');
        EXPECT_EQ(exchange(reader, 129, &payload).status, Status::WrongLength) << size;
        EXPECT_EQ(reader.blocks[129], connection) << size;
    }
    EXPECT_EQ(exchange(reader, 129, &connection).status, 0);

    // Closing the link makes transfers fail again.
    reader.DeviceExitCommunicate();
    EXPECT_EQ(exchange(reader, 131).status, Status::NoReader);
}

// The maker mark after a flash: the device block is read and written right after SwitchApp
// without opening the link again; nothing else is answered, and the exception ends with the next
// link call.
TEST(VirtualReaderBootloader, AfterTheSwitchOnlyTheDeviceBlockAnswersWithoutALink) {
    VirtualReader reader;
    reader.mode = Mode::Bootloader;
    // Flashing straight from the bootloader never opened the link, so linkOpen stays false
    // afterwards.
    ASSERT_EQ(flash(reader, sim::firmware::makeSampleImage("Kavro-QR-VKE-1.1.0", 300)), 0);
    EXPECT_FALSE(reader.linkOpen);
    EXPECT_EQ(exchange(reader, 18).status, Status::NoReader);
    EXPECT_EQ(exchange(reader, 129).status, Status::NoReader);
    QByteArray device = exchange(reader, 131).bytes;
    ASSERT_EQ(device.size(), 13);
    // Restores the manufacturer text in bytes 5 to 10 that erase had zeroed.
    device.replace(5, 6, QByteArray("QUARN\0", 6));
    EXPECT_EQ(exchange(reader, 131, &device).status, 0);
    EXPECT_EQ(reader.blocks[131], device);

    // Any link call ends the exception; here the close makes the device block refuse too.
    reader.DeviceExitCommunicate();
    EXPECT_EQ(exchange(reader, 131).status, Status::NoReader);
}

// From a disconnected reader the first poll opens the link, the second unplugs it; with no
// replug delay the bootloader answers the first poll.
TEST(VirtualReaderBootloader, UpdateFromADisconnectedReaderWithoutDelay) {
    VirtualReader reader;
    // With zero polls, the first HID poll after the unplug already finds the bootloader.
    reader.replugPolls = 0;
    // The first call opens the link, the second unplugs the reader and the third finds it gone.
    EXPECT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    EXPECT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    EXPECT_NE(reader.DeviceInitCommunicate(100, 0), 0);
    EXPECT_EQ(reader.USBHidInitCommunicate(), 0);
}

TEST(VirtualReaderBootloader, ConnectAfterDisconnectIsNoUnplug) {
    VirtualReader reader;
    // Each round opens, transfers and closes. An open that follows a close is a new connection,
    // not an update poll, so the reader never unplugs.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
        ASSERT_EQ(exchange(reader, 131).status, 0);
        reader.DeviceExitCommunicate();
    }
    EXPECT_EQ(reader.mode, Mode::Application);
}

TEST(VirtualReaderBootloader, NeverUnpluggedOrNeverBack) {
    VirtualReader stays;
    // With unplugsForUpdate off, every repeated open keeps answering.
    stays.unplugsForUpdate = false;
    for (int poll = 0; poll < 10; ++poll)
        EXPECT_EQ(stays.DeviceInitCommunicate(100, 0), 0);

    VirtualReader gone;
    // A forced Hid fault keeps the bootloader from ever answering the HID poll, even with no
    // replug delay.
    gone.bootFaults[BootStep::Hid] = -13;
    gone.mode = Mode::Unplugged;
    gone.replugPolls = 0;
    for (int poll = 0; poll < 10; ++poll)
        EXPECT_EQ(gone.USBHidInitCommunicate(), -13);
}

TEST(VirtualReaderBootloader, ReplugWaitsForTheTimeAsWellAsThePolls) {
    VirtualReader reader;
    reader.replugPolls = 0;
    // 60000 ms is far longer than the test runs, so the bootloader stays silent although the poll
    // count is already met.
    reader.replugMs = 60000;
    reader.DeviceInitCommunicate(100, 0);
    reader.DeviceInitCommunicate(100, 0);
    for (int poll = 0; poll < 5; ++poll)
        EXPECT_NE(reader.USBHidInitCommunicate(), 0);
}

// Offsets and lengths of the chunks written after erase. Each chunk but the last must return 0,
// and the last must return lastStatus.
struct ChunkCase {
    const char* name;
    std::vector<std::pair<int, int>> chunks; // offset, length; all but the last succeed
    std::int32_t lastStatus;
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class ChunkOrder : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkOrder, OnlyAscendingWholeChunksAreTaken) {
    VirtualReader reader;
    enterBootloader(reader);
    ASSERT_EQ(reader.EarseFlashApp(0), 0);
    std::array<std::uint8_t, 255> chunk{};
    const auto& chunks = GetParam().chunks;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const auto [offset, length] = chunks[i];
        const std::int32_t status = reader.WriteFlash(0, offset, chunk.data(), std::uint8_t(length));
        // i + 1 == size picks the last chunk; earlier chunks must succeed.
        EXPECT_EQ(status, i + 1 == chunks.size() ? GetParam().lastStatus : 0) << i;
    }
}

// A chunk must start where the previous one ended, the first at 0, and nothing is taken after a
// short chunk even at the right offset. A length of 0 or 49 is BadChunk, 48 being the largest
// chunk.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkOrder,
    ::testing::Values(ChunkCase{"InOrder", {{0, 48}, {48, 48}, {96, 4}}, 0},
                      ChunkCase{"Gap", {{0, 48}, {96, 48}}, Status::OutOfOrder},
                      ChunkCase{"Again", {{0, 48}, {0, 48}}, Status::OutOfOrder},
                      ChunkCase{"Backwards", {{0, 48}, {48, 48}, {48, 48}}, Status::OutOfOrder},
                      ChunkCase{"FirstNotAtZero", {{48, 48}}, Status::OutOfOrder},
                      ChunkCase{"AfterShortChunk", {{0, 10}, {10, 10}}, Status::OutOfOrder},
                      ChunkCase{"Empty", {{0, 0}}, Status::BadChunk},
                      ChunkCase{"Oversize", {{0, 49}}, Status::BadChunk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualReaderBootloader, WritesNeedTheBootloaderAnErasedFlashAndRoom) {
    std::array<std::uint8_t, 255> chunk{};
    VirtualReader reader;
    // The refusals come in order: mode first, then the HID link, then the erase, then the chunk
    // itself.
    EXPECT_EQ(reader.WriteFlash(0, 0, chunk.data(), 48), Status::NotInBootloader);
    reader.mode = Mode::Bootloader;
    EXPECT_EQ(reader.EarseFlashApp(0), Status::NoHidLink);
    EXPECT_EQ(reader.WriteFlash(0, 0, chunk.data(), 48), Status::NoHidLink);
    ASSERT_EQ(reader.USBHidInitCommunicate(), 0);
    EXPECT_EQ(reader.WriteFlash(0, 0, chunk.data(), 48), Status::NotErased);
    ASSERT_EQ(reader.EarseFlashApp(0), 0);
    EXPECT_EQ(reader.WriteFlash(0, 0, nullptr, 48), Status::BadChunk);

    // wholeChunks * MaxChunk is the largest multiple of MaxChunk not above MaxImageSize. Placing
    // that many bytes in image makes its size the next expected offset.
    const int wholeChunks = VirtualReader::MaxImageSize / VirtualReader::MaxChunk;
    reader.image = QByteArray(wholeChunks * VirtualReader::MaxChunk, '\0');
    const int offset = int(reader.image.size());
    // A full chunk from there would pass MaxImageSize, while the exact remainder fits.
    EXPECT_EQ(reader.WriteFlash(0, offset, chunk.data(), 48), Status::ImageTooLarge);
    EXPECT_EQ(reader.WriteFlash(0, offset, chunk.data(), VirtualReader::MaxImageSize - offset), 0);
}

// CheckBootloader accepts only the size and checksum of what was written, and SwitchApp only
// after such a check.
TEST(VirtualReaderBootloader, ChecksumIsVerifiedBeforeTheSwitch) {
    const QByteArray image = sim::firmware::makeSampleImage("Kavro-QR-VKE-1.1.0", 200);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());
    const std::int32_t sum = std::int32_t(sim::firmware::checksum(bytes, size_t(image.size())));

    VirtualReader reader;
    enterBootloader(reader);
    // Before an erase, even a check of size 0 is refused.
    EXPECT_EQ(reader.CheckBootloader(0, 0, 0, 0), Status::NotErased);
    ASSERT_EQ(reader.EarseFlashApp(0), 0);
    EXPECT_EQ(reader.SwitchApp(0), Status::NotVerified);
    reader.image = image;
    // GetSumCheck agrees with sim::firmware::checksum over the same 200 bytes.
    EXPECT_EQ(reader.GetSumCheck(const_cast<std::uint8_t*>(bytes), 200, 200), sum);
    // Size 199 with the right sum and size 200 with sum + 1 both fail, and a failed check leaves
    // SwitchApp refused.
    EXPECT_EQ(reader.CheckBootloader(0, 0, 199, sum), Status::ChecksumMismatch);
    EXPECT_EQ(reader.CheckBootloader(0, 0, 200, sum + 1), Status::ChecksumMismatch);
    EXPECT_EQ(reader.SwitchApp(0), Status::NotVerified);
    EXPECT_EQ(reader.CheckBootloader(0, 0, 200, sum), 0);
    EXPECT_EQ(reader.SwitchApp(0), 0);
    // The switch takes the firmware name from the marker inside the image.
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-VKE-1.1.0");
}

TEST(VirtualReaderBootloader, TheImageDecidesTheFirmwareName) {
    struct Case {
        QByteArray image;
        const char* name;
        int deviceLength;
    };
    const Case cases[] = {
        {QByteArray(100, 'x'), "Kavro-QR-VKE-1.0.3", 13}, // no name: the reader keeps its own
        {sim::firmware::makeSampleImage("Kavro-QR-VE-2.0.0", 500), "Kavro-QR-VE-2.0.0", 12},
        {QByteArray("KVQR-FIRMWARE-NAME:") + QByteArray(1, '\x01'), "Kavro-QR-VKE-1.0.3", 13},
        {QByteArray("head KVQR-FIRMWARE-NAME:Kavro-QR-HKM-3.1"), "Kavro-QR-HKM-3.1", 13},
    };
    for (const Case& c : cases) {
        VirtualReader reader;
        reader.mode = Mode::Bootloader;
        EXPECT_EQ(flash(reader, c.image), 0) << c.name;
        EXPECT_EQ(reader.firmwareName, c.name);
        EXPECT_EQ(reader.blocks[131].size(), c.deviceLength) << c.name;
    }
}

// An erased reader starts in its bootloader after a restart: it cannot be connected, and the
// next update finds the bootloader at once.
TEST(VirtualReaderBootloader, ErasedReaderStaysInItsBootloaderAcrossARestart) {
    QTemporaryDir dir;
    VirtualReader reader;
    // The erase is saved to this state file, bootloader mode included.
    reader.statePath = dir.filePath("reader.json");
    enterBootloader(reader);
    ASSERT_EQ(reader.EarseFlashApp(0), 0);

    VirtualReader restarted;
    restarted.statePath = reader.statePath;
    ASSERT_TRUE(restarted.loadState());
    // Loaded in its bootloader, the reader refuses a normal link but answers the HID poll at once,
    // without an unplug.
    EXPECT_NE(restarted.DeviceInitCommunicate(100, 0), 0);
    EXPECT_EQ(restarted.USBHidInitCommunicate(), 0);
    EXPECT_EQ(flash(restarted, sim::firmware::makeSampleImage("Kavro-QR-VKE-1.1.0", 300)), 0);

    VirtualReader again;
    again.statePath = reader.statePath;
    ASSERT_TRUE(again.loadState());
    // The successful flash rewrote the state file with application mode and the new name.
    EXPECT_EQ(again.mode, Mode::Application);
    EXPECT_EQ(again.firmwareName, "Kavro-QR-VKE-1.1.0");
}

TEST(VirtualReaderBootloader, ForcedStatusStopsTheStep) {
    const std::pair<BootStep, const char*> steps[] = {{BootStep::Version, "GetBootladerVersion"},
                                                      {BootStep::Erase, "EarseFlashApp"},
                                                      {BootStep::Write, "WriteFlash"},
                                                      {BootStep::Check, "CheckBootloader"},
                                                      {BootStep::Switch, "SwitchApp"}};
    // Each step gets a fresh reader, so only one forced fault applies at a time.
    for (const auto& [step, function] : steps) {
        VirtualReader reader;
        reader.mode = Mode::Bootloader;
        reader.bootFaults[step] = -13;
        // With the fault set, flash stops at that step, which is then the last recorded call. The
        // reader keeps its old name and stays in the bootloader.
        EXPECT_EQ(flash(reader, QByteArray(60, 'x')), -13) << function;
        EXPECT_EQ(reader.bootCalls.back().function, function);
        EXPECT_EQ(reader.firmwareName, "Kavro-QR-VKE-1.0.3") << function;
        EXPECT_EQ(reader.mode, Mode::Bootloader) << function;
    }
}

// Answers and the version text stay inside the buffers they are given, whatever the reader holds.
TEST(VirtualReader, NeverWritesBeyondTheCallersBuffers) {
    VirtualReader reader;
    openLink(reader);
    // A 400-byte block is larger than any answer buffer; the answer is cut to the size given as
    // the last argument, here 255 and then 10.
    reader.blocks[128] = QByteArray(400, 'c');
    std::array<std::uint8_t, 2> frame{128, 0};
    std::vector<std::uint8_t> answer(255);
    std::int32_t length = 0;
    ASSERT_EQ(reader.ReaderTransfer(255, frame.data(), 2, answer.data(), &length, 255), 0);
    EXPECT_EQ(length, 255);
    std::vector<std::uint8_t> small(10);
    ASSERT_EQ(reader.ReaderTransfer(255, frame.data(), 2, small.data(), &length, 10), 0);
    EXPECT_EQ(length, 10);
    // A one-byte request lacks the direction byte, and a null answer buffer has nowhere to take
    // the answer; both are BadRequest.
    EXPECT_EQ(reader.ReaderTransfer(255, frame.data(), 1, answer.data(), &length, 255), Status::BadRequest);
    EXPECT_EQ(reader.ReaderTransfer(255, frame.data(), 2, nullptr, &length, 255), Status::BadRequest);

    enterBootloader(reader);
    // A 300-character version is cut to fit: the length byte holds 254 for the 255 bytes written,
    // and 3 for a 4-byte buffer.
    reader.bootloaderVersion = QString(300, 'v');
    std::vector<std::uint8_t> text(255), lengthByte(1);
    ASSERT_EQ(reader.GetBootladerVersion(0, text.data(), lengthByte.data(), 255), 0);
    EXPECT_EQ(lengthByte[0], 254);
    std::vector<std::uint8_t> tiny(4);
    ASSERT_EQ(reader.GetBootladerVersion(0, tiny.data(), lengthByte.data(), 4), 0);
    EXPECT_EQ(lengthByte[0], 3);
    // A zero-size buffer cannot take even one byte.
    EXPECT_EQ(reader.GetBootladerVersion(0, tiny.data(), lengthByte.data(), 0), Status::BadRequest);
    // GetSumCheck answers 0 for a null pointer or a negative length.
    EXPECT_EQ(reader.GetSumCheck(nullptr, 100, 100), 0);
    EXPECT_EQ(reader.GetSumCheck(text.data(), -5, -5), 0);
}

// A fault list, whether applyFaults accepts all of it, and the items it names as rejected, in the
// order given.
struct FaultCase {
    const char* name;
    const char* faultList;
    bool parsed;
    QStringList rejected;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultList : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultList, ParsesWhatItCanAndNamesTheRest) {
    VirtualReader reader;
    QStringList rejected;
    EXPECT_EQ(reader.applyFaults(GetParam().faultList, &rejected), GetParam().parsed);
    EXPECT_EQ(rejected, GetParam().rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, FaultList,
    ::testing::Values(
        FaultCase{"Empty", "", true, {}}, FaultCase{"OnlySeparators", " , ;", true, {}},
        FaultCase{"TransfersAndSteps", "131r=-13, 129W=5;130r:len=300,erase=-13", true, {}},
        FaultCase{"WordsAndFunctionNames", "nolink,NoUnplug,SwitchApp=2", true, {}},
        FaultCase{"KeptBytes", "131w:keep=12,131W:KEEP=0", true, {}},
        FaultCase{
            "KeptBytesOnlyOnWrite", "131r:keep=12,131w:keep=-1", false, {"131r:keep=12", "131w:keep=-1"}},
        FaultCase{"BadTransfers", "256r=1,131x=1,131r=abc", false, {"256r=1", "131x=1", "131r=abc"}},
        FaultCase{"BadSteps",
                  "flash=1,write=99999999999,131r:size=3",
                  false,
                  {"flash=1", "write=99999999999", "131r:size=3"}},
        FaultCase{"OneBadAmongGood", "erase=-13,bogus", false, {"bogus"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualReader, FaultsTakeEffect) {
    VirtualReader reader;
    openLink(reader);
    // The faults are: reading 131 fails with -13, writing 129 returns 5, reading 130 reports
    // length 300, erase and check are forced, and nounplug.
    ASSERT_TRUE(reader.applyFaults("131r=-13,129w=5,130r:len=300,erase=-13,check=7,nounplug"));
    EXPECT_EQ(exchange(reader, 131).status, -13);
    // A fault on writes leaves reads of the same block untouched.
    EXPECT_EQ(exchange(reader, 129).status, 0);
    const QByteArray connection = reader.blocks[129];
    EXPECT_EQ(exchange(reader, 129, &connection).status, 5);
    const Reply qr = exchange(reader, 130);
    EXPECT_EQ(qr.status, 0);
    // The reported length is the fault's 300 although the buffer has 255 bytes; exchange keeps
    // only 255.
    EXPECT_EQ(qr.length, 300);
    EXPECT_EQ(reader.bootFaults[BootStep::Erase], -13);
    EXPECT_EQ(reader.bootFaults[BootStep::Check], 7);
    EXPECT_FALSE(reader.unplugsForUpdate);

    ASSERT_TRUE(reader.applyFaults("nolink"));
    EXPECT_NE(reader.DeviceInitCommunicate(100, 0), 0);
}

// The write is acknowledged and every other byte taken; the kept byte reads back as it was.
TEST(VirtualReader, KeptByteIgnoresTheWrite) {
    VirtualReader reader;
    openLink(reader);
    ASSERT_TRUE(reader.applyFaults("131w:keep=12"));
    const QByteArray before = reader.blocks[131];
    ASSERT_EQ(before.size(), 13);
    QByteArray changed = before;
    changed[0] = char(before[0] + 1);
    // Bytes 0 and 12 both change. With keep=12 only byte 0 is stored, and the write still returns
    // 0.
    changed[12] = char(before[12] ^ 1);

    EXPECT_EQ(exchange(reader, 131, &changed).status, 0);
    const QByteArray held = exchange(reader, 131).bytes;
    EXPECT_EQ(held[0], changed[0]);
    EXPECT_EQ(held[12], before[12]);
}

TEST(VirtualReader, ConfiguresItselfFromTheEnvironment) {
    QTemporaryDir dir;
    const QString state = dir.filePath("reader.json");
    {
        VirtualReader before;
        before.setModel("HM");
        // The HM model and a marked byte go into the state file, so reading them back later shows
        // the file was loaded.
        before.blocks[130][27] = 5;
        before.statePath = state;
        ASSERT_TRUE(before.saveState());
    }
    ScopedEnvironment environment;
    environment.set("KAVROQR_SIM_MODEL", "VE");
    environment.set("KAVROQR_SIM_STATE", state.toLocal8Bit());
    environment.set("KAVROQR_SIM_FAULTS", "18r=-13,switch=-13");
    environment.set("KAVROQR_SIM_REPLUG_POLLS", "12");
    environment.set("KAVROQR_SIM_REPLUG_MS", "1500");
    environment.set("KAVROQR_SIM_ROUND_TRIPS", "write=1ms");

    VirtualReader reader;
    reader.configureFromEnvironment();
    EXPECT_EQ(reader.statePath, state);
    // The state file wins over KAVROQR_SIM_MODEL: name and blocks come from the file, not from VE.
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-HM-1.0.3") << "the state file is the reader's memory";
    EXPECT_EQ(reader.blocks[130][27], 5);
    // faults is keyed by request code and direction, 0 for a read.
    EXPECT_EQ((reader.faults[{18, 0}].status), -13);
    EXPECT_EQ(reader.bootFaults[BootStep::Switch], -13);
    EXPECT_EQ(reader.replugPolls, 12);
    EXPECT_EQ(reader.replugMs, 1500);
    EXPECT_EQ(reader.roundTrips[std::size_t(LinkCall::WriteFlash)], 1ms);

    // When the state file is absent the model variable applies, giving the VE name and its 12-byte
    // device block. A negative replug count falls back to DefaultReplugPolls.
    environment.set("KAVROQR_SIM_STATE", dir.filePath("none.json").toLocal8Bit());
    environment.set("KAVROQR_SIM_REPLUG_POLLS", "-4");
    VirtualReader fresh;
    fresh.configureFromEnvironment();
    EXPECT_EQ(fresh.firmwareName, "Kavro-QR-VE-1.0.3");
    EXPECT_EQ(fresh.blocks[131].size(), 12);
    EXPECT_EQ(fresh.replugPolls, VirtualReader::DefaultReplugPolls);
}

// A line of readers: a reader leaves the cable at the station's check (a link opened and closed
// with no transfer) once it has been worked on, and the next one answers after the arrival polls,
// fresh, of its own model and with its own faults on top of the common ones.
TEST(VirtualReaderLine, ReadersFollowOneAnotherAtTheStationsChecks) {
    VirtualReader reader;
    // setLine takes the readers separated by |, each a model with optional faults after /, plus
    // faults common to all. Surrounding spaces are ignored.
    ASSERT_TRUE(reader.setLine(" VKE | HM/129w=5 ", "18r:len=40"));
    reader.arrivalPolls = 2;
    std::uint8_t request[2] = {18, 0};
    std::array<std::uint8_t, 255> answer{};
    std::int32_t length = 0;
    // The station's check opens and closes the link with no transfer and reports whether the open
    // succeeded.
    const auto check = [&reader] {
        const bool there = reader.DeviceInitCommunicate(100, 0) == 0;
        if (there)
            reader.DeviceExitCommunicate();
        return there;
    };

    EXPECT_TRUE(check());
    EXPECT_TRUE(check()) << "a reader nobody has worked on stays";
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-VKE-1.0.3");
    // A transfer marks the reader as worked on, and the common 18r:len=40 gives the answer length
    // 40.
    ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    ASSERT_EQ(reader.ReaderTransfer(255, request, 2, answer.data(), &length, 255), 0);
    EXPECT_EQ(length, 40) << "the common faults";
    reader.DeviceExitCommunicate();
    // After the work the next check still finds the reader, which leaves after that check. The
    // next reader stays away for arrivalPolls = 2 checks.
    EXPECT_TRUE(check()) << "the check that finds it still there";
    EXPECT_FALSE(check());
    EXPECT_FALSE(check());
    EXPECT_TRUE(check()) << "the next reader after the arrival polls";
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-HM-1.0.3");
    EXPECT_EQ(reader.blocks[131].size(), 12);
    // The second reader carries its own 129 write fault and the common length fault, with the HM
    // model's 12-byte device block. arrivals counts the readers that came after the first.
    EXPECT_EQ((reader.faults[{129, 1}].status), 5);
    EXPECT_EQ((reader.faults[{18, 0}].answerLength), 40);
    EXPECT_EQ(reader.arrivals, 1);

    ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    ASSERT_EQ(reader.ReaderTransfer(255, request, 2, answer.data(), &length, 255), 0);
    reader.DeviceExitCommunicate();
    // The last reader also stays for one check after its work; after that the line is empty.
    EXPECT_TRUE(check());
    for (int poll = 0; poll < 10; ++poll)
        EXPECT_FALSE(check()) << "nothing comes after the last reader";
}

TEST(VirtualReaderLine, ALineThatDoesNotParseChangesNothing) {
    VirtualReader reader;
    QStringList rejected;
    // An unknown model, an empty entry between two bars and an unreadable fault each give one
    // rejected item, and the reader stays off any line.
    for (const char* line : {"VKE | VX", "VKE || VM", "VKE | VM/129w=x"}) {
        rejected.clear();
        EXPECT_FALSE(reader.setLine(QString::fromUtf8(line), QString(), &rejected)) << line;
        EXPECT_EQ(rejected.size(), 1) << line;
    }
    EXPECT_FALSE(reader.onLine);
    EXPECT_TRUE(reader.nextReaders.empty());

    // Without a line the reader never leaves by itself.
    ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
    std::uint8_t request[2] = {18, 0};
    std::array<std::uint8_t, 255> answer{};
    std::int32_t length = 0;
    ASSERT_EQ(reader.ReaderTransfer(255, request, 2, answer.data(), &length, 255), 0);
    reader.DeviceExitCommunicate();
    // Without a line, the checks after the work keep finding the same reader.
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_EQ(reader.DeviceInitCommunicate(100, 0), 0);
        reader.DeviceExitCommunicate();
    }
}

// A round-trip list and the delays expected afterwards for three calls. SwitchApp starts at 7 us,
// so a list that does not name it must leave it there.
struct RoundTripCase {
    const char* name;
    const char* list;
    std::chrono::microseconds writeFlash;
    std::chrono::microseconds readerTransfer;
    std::chrono::microseconds switchApp;
    QStringList rejected;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTripList : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripList, SetsTheNamedCallsAndNamesWhatItCannotRead) {
    VirtualReader reader;
    reader.setRoundTrip(LinkCall::SwitchApp, 7us);
    QStringList rejected;
    // applyRoundTrips returns true only when nothing was rejected.
    EXPECT_EQ(reader.applyRoundTrips(GetParam().list, &rejected), GetParam().rejected.isEmpty());
    EXPECT_EQ(rejected, GetParam().rejected);
    EXPECT_EQ(reader.roundTrips[std::size_t(LinkCall::WriteFlash)], GetParam().writeFlash);
    EXPECT_EQ(reader.roundTrips[std::size_t(LinkCall::ReaderTransfer)], GetParam().readerTransfer);
    EXPECT_EQ(reader.roundTrips[std::size_t(LinkCall::SwitchApp)], GetParam().switchApp);
}

// Names match the function name in any case or a short form, spaces around = are allowed, and a
// bare number counts as microseconds. all sets every call, and later items override it. A missing
// value, an unknown name, a negative value, seconds and 61000 ms are rejected, while transfer=3
// after them still applies.
INSTANTIATE_TEST_SUITE_P(
    Items, RoundTripList,
    ::testing::Values(RoundTripCase{"Empty", " ;, ", 0us, 0us, 7us, {}},
                      RoundTripCase{
                          "FunctionAndShortNames", "WriteFlash=1ms; transfer = 250us", 1ms, 250us, 7us, {}},
                      RoundTripCase{"BareNumberIsMicroseconds", "writeflash=40", 40us, 0us, 7us, {}},
                      RoundTripCase{"AllThenOne", "all=100,switch=0", 100us, 100us, 0us, {}},
                      RoundTripCase{"Unreadable",
                                    "write,flash=1,write=-1,write=2s,write=61000ms,transfer=3",
                                    0us,
                                    3us,
                                    7us,
                                    {"write", "flash=1", "write=-1", "write=2s", "write=61000ms"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A call with a round-trip time answers as it would at once, only later, whatever its result;
// the other calls keep theirs, and a fresh reader answers at once again.
TEST(VirtualReader, RoundTripsHoldOnlyTheirOwnCalls) {
    VirtualReader reader;
    // Delays are per call: ReaderTransfer waits 20 ms and WriteFlash 30 ms.
    reader.setRoundTrip(LinkCall::WriteFlash, 30ms);
    reader.setRoundTrip(LinkCall::ReaderTransfer, 20ms);
    openLink(reader);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(exchange(reader, 131).bytes, reader.blocks[131]);
    // nsecsElapsed counts nanoseconds, so 20'000'000 is the 20 ms delay.
    EXPECT_GE(clock.nsecsElapsed(), 20'000'000);

    std::array<std::uint8_t, 48> chunk{};
    clock.restart();
    // Outside the bootloader WriteFlash is refused, but only after its delay, and the refusal is
    // still recorded in bootCalls.
    EXPECT_EQ(reader.WriteFlash(0, 0, chunk.data(), 48), Status::NotInBootloader);
    EXPECT_GE(clock.nsecsElapsed(), 30'000'000) << "a refused chunk takes the round trip too";
    ASSERT_EQ(reader.bootCalls.size(), 1u);
    EXPECT_EQ(reader.bootCalls.back().result, Status::NotInBootloader);

    // reset sets every round-trip time back to zero.
    reader.reset();
    EXPECT_EQ(reader.roundTrips, (std::array<std::chrono::microseconds, sim::LinkCallCount>{}));
}

// The image the build puts into the program folder flashes the default reader to a newer name.
TEST(SampleFirmwareImage, FlashesTheDefaultReaderToANewerVersion) {
    QFile file(KAVROQR_SAMPLE_IMAGE);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << KAVROQR_SAMPLE_IMAGE;
    const QByteArray image = file.readAll();
    // The build's sample image is over 1024 bytes, so it flashes in many 48-byte chunks.
    EXPECT_GT(image.size(), 1024);
    // Regenerating the image with the same name and size must give the same bytes.
    EXPECT_EQ(image, sim::firmware::makeSampleImage("Kavro-QR-VKE-1.1.0", int(image.size())))
        << "reproducible";

    VirtualReader reader;
    reader.mode = Mode::Bootloader;
    ASSERT_EQ(flash(reader, image), 0);
    EXPECT_EQ(reader.firmwareName, "Kavro-QR-VKE-1.1.0");
    EXPECT_NE(reader.firmwareName, sim::model::DefaultFirmwareName);
}
