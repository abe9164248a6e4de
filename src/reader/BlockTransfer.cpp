/*
 * Moves one parameter block between the reader and a record. A read exchange fetches the block,
 * and its status and length are checked against the block's profile. For a read the bytes then go
 * to a decoder; for a write the block is read first, patched in place and sent back.
 */
#include "reader/BlockTransfer.h"

#include "app/Utils.h"

namespace {
// Shows the profile's text with the number appended unless Silent is set, and always returns false
// so callers can return it directly.
bool Fail(const char* text, std::int32_t number, bool Silent) {
    if (!Silent)
        ShowError(QString::fromUtf8(text) + QString::number(number), QStringLiteral("Ошибка!"));
    return false;
}
} // namespace

bool ReadBlock(ReaderSession& session, const BlockProfile& profile, bool Silent,
               const std::function<void(std::span<const std::uint8_t>)>& decode) {
    const Answer answer = session.ReadExchange(profile.code);
    if (answer.status != 0)
        return Fail(profile.readFailed, answer.status, Silent);
    if (!profile.acceptsLength(answer.length))
        return Fail(profile.readBadLength, answer.length, Silent);
    decode(answer.bytes());
    return true;
}

bool WriteBlock(ReaderSession& session, const BlockProfile& profile, bool Silent,
                const std::function<void(std::span<std::uint8_t>)>& patch) {
    Answer answer = session.ReadExchange(profile.code);
    if (answer.status != 0)
        return Fail(profile.prepareFailed, answer.status, Silent);
    if (!profile.acceptsLength(answer.length))
        return Fail("Неверная длина ответа: ", answer.length, Silent);
    std::int32_t length = answer.length;
    // The patch sees only the answer's first length bytes, and the bytes it leaves alone go back
    // just as the reader sent them.
    patch(std::span(answer.buffer).first(std::size_t(length)));
    const std::int32_t status = session.WriteExchange(profile.code, answer.buffer, length);
    if (status != 0)
        return Fail(profile.writeFailed, status, Silent);
    return true;
}
