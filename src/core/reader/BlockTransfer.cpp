/*
 * Runs one block's read-modify-write over a session. ReadBlock reads the block and hands its bytes
 * to a decoder. WriteBlock reads the block, lets a patch change the bytes in place, sends them
 * back and passes the sent bytes on. Every failure becomes a Reader Outcome: the profile's message
 * followed by the status or the length.
 */
#include "reader/BlockTransfer.h"

namespace {
Outcome Fail(const char* text, std::int32_t number) {
    return Outcome::Error(FailureKind::Reader, QString::fromUtf8(text) + QString::number(number));
}
} // namespace

Outcome ReadBlock(ReaderSession& session, const BlockProfile& profile,
                  const std::function<void(std::span<const std::uint8_t>)>& decode) {
    const Answer answer = session.ReadExchange(profile.code);
    if (answer.status != 0)
        return Fail(profile.readFailed, answer.status);
    if (!profile.acceptsLength(answer.length))
        return Fail(profile.readBadLength, answer.length);
    // Reached only with status 0 and an accepted length.
    decode(answer.bytes());
    return Outcome::Success();
}

Outcome WriteBlock(ReaderSession& session, const BlockProfile& profile,
                   const std::function<void(std::span<std::uint8_t>)>& patch,
                   const std::function<void(std::span<const std::uint8_t>)>& sent) {
    Answer answer = session.ReadExchange(profile.code);
    if (answer.status != 0)
        return Fail(profile.prepareFailed, answer.status);
    // Unlike the other failures, this message is the same for every block.
    if (!profile.acceptsLength(answer.length))
        return Fail("Неверная длина ответа: ", answer.length);
    std::int32_t length = answer.length;
    // The patch sees only the answer's length, so Put drops anything past it and a short block
    // goes back short.
    patch(std::span(answer.buffer).first(std::size_t(length)));
    // The exchange puts the reader's answer into the buffer; keep what was sent.
    const AnswerBuffer payload = answer.buffer;
    const std::int32_t status = session.WriteExchange(profile.code, answer.buffer, length);
    if (status != 0)
        return Fail(profile.writeFailed, status);
    // Noted only once the reader accepted the write with status 0.
    session.NoteWrittenBlock(profile.code);
    if (sent)
        sent(std::span(payload).first(std::size_t(answer.length)));
    return Outcome::Success();
}
