#pragma once

#include "base/Outcome.h"
#include "reader/ReaderLink.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Command codes of the reader protocol.
namespace CommandCode {
inline constexpr std::uint8_t FirmwareVersion = 18;
inline constexpr std::uint8_t CardBlock = 128;
inline constexpr std::uint8_t ConnectionBlock = 129;
inline constexpr std::uint8_t QRBlock = 130;
inline constexpr std::uint8_t DeviceBlock = 131;
} // namespace CommandCode

using AnswerBuffer = std::array<std::uint8_t, 255>;

// The reader's answer to one exchange. The length is kept exactly as the library reported it;
// whoever reads the bytes goes through bytes(), which never leaves the buffer.
struct Answer {
    // What the length holds when the library did not report one: no length a block accepts.
    static constexpr std::int32_t UnsetLength = -1;

    std::int32_t status = 0;
    AnswerBuffer buffer{};
    std::int32_t length = UnsetLength;

    bool lengthFits() const { return length >= 0 && length <= std::int32_t(buffer.size()); }
    std::span<const std::uint8_t> bytes() const {
        return {buffer.data(), lengthFits() ? std::size_t(length) : (length < 0 ? 0 : buffer.size())};
    }
};

// The link to one reader and the frames exchanged over it: the link flag, the request frames and
// the identity queries. The parameter blocks travel through BlockOperations.
class ReaderSession {
public:
    // Largest payload a request frame carries.
    static constexpr std::int32_t MaxPayload = 253;

    explicit ReaderSession(ReaderLink& link) : link_(link) {}

    bool Connected() const { return connected_; }

    // Clears the flag, opens the link and sets the flag when the reader answers. Shows nothing.
    void OpenReaderLink();
    // Closes an open link (DeviceExitCommunicate only while connected) and clears the flag.
    void CloseReaderLink();

    Answer ReadExchange(std::uint8_t code);
    // Buffer holds Length payload bytes; afterwards it holds the reader's answer and its length.
    // A payload that does not fit a frame is not sent (status ReaderLink::LinkUnavailable).
    std::int32_t WriteExchange(std::uint8_t code, AnswerBuffer& buffer, std::int32_t& length);

    // Text is the manufacturer on success, the failure code in decimal otherwise.
    bool ReadManufacturer(QString& text);
    // Quiet form: the version on success, the failure code in decimal otherwise.
    bool ReadFirmwareVersion(QString& text);
    // Reporting form: the version, or the failure's box text; an empty version is a failure
    // with nothing to say.
    Outcome QueryFirmwareVersion(QString& version);

    // The command codes of the block writes the reader took since the last forget, in order, so
    // that a combined write that stops part-way can tell what it left in the reader.
    const std::vector<std::uint8_t>& WrittenBlocks() const { return written_; }
    void ForgetWrittenBlocks() { written_.clear(); }
    void NoteWrittenBlock(std::uint8_t code) { written_.push_back(code); }

private:
    ReaderLink& link_;
    bool connected_ = false;
    std::vector<std::uint8_t> written_;
};
