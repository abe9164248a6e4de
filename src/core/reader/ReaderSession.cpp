/*
 * Drives one reader over ReaderLink. It opens and closes the link while keeping a connected flag,
 * and sends request frames made of a command code, a direction byte and the payload. The identity
 * answers are turned into text, or into an Outcome for the reporting form.
 */
#include "reader/ReaderSession.h"

#include "base/ReaderText.h"

#include <algorithm>

void ReaderSession::OpenReaderLink() {
    connected_ = false;
    // Only a status of 0 counts as connected, so LinkUnavailable from an unbound library leaves
    // the flag false.
    connected_ = link_.DeviceInitCommunicate(100, 0) == 0;
}

void ReaderSession::CloseReaderLink() {
    if (connected_)
        link_.DeviceExitCommunicate();
    connected_ = false;
}

Answer ReaderSession::ReadExchange(std::uint8_t code) {
    Answer answer;
    std::array<std::uint8_t, 255> frame{};
    frame[0] = code;
    // Byte 1 is 0 here and 1 in WriteExchange. A read carries no payload, so only the two header
    // bytes are sent.
    frame[1] = 0;
    answer.status = link_.ReaderTransfer(255, frame.data(), 2, answer.buffer.data(), &answer.length, 255);
    return answer;
}

std::int32_t ReaderSession::WriteExchange(std::uint8_t code, AnswerBuffer& buffer, std::int32_t& length) {
    // The 253-byte cap leaves room for the two header bytes in the 255-byte frame. The reader's
    // answer then overwrites buffer and length in place.
    if (length < 0 || length > MaxPayload)
        return ReaderLink::LinkUnavailable;
    std::array<std::uint8_t, 255> frame{};
    frame[0] = code;
    frame[1] = 1;
    std::copy_n(buffer.begin(), length, frame.begin() + 2);
    return link_.ReaderTransfer(255, frame.data(), length + 2, buffer.data(), &length, 255);
}

bool ReaderSession::ReadManufacturer(QString& text) {
    const Answer answer = ReadExchange(CommandCode::DeviceBlock);
    if (answer.status != 0) {
        text = QString::number(answer.status);
        return false;
    }
    // Bytes 5..10 of the device block; a shorter answer has no manufacturer to read.
    if (answer.length < 11) {
        text = QString::number(answer.length);
        return false;
    }
    text = BytesToText(answer.buffer.data() + 5, 6);
    return true;
}

bool ReaderSession::ReadFirmwareVersion(QString& text) {
    const Answer answer = ReadExchange(CommandCode::FirmwareVersion);
    if (answer.status != 0) {
        text = QString::number(answer.status);
        return false;
    }
    // bytes() clamps a reported length over 255 to the buffer and a negative one to nothing, so a
    // bad length cannot read past the answer.
    const auto bytes = answer.bytes();
    text = BytesToText(bytes.data(), bytes.size());
    return true;
}

Outcome ReaderSession::QueryFirmwareVersion(QString& version) {
    QString text;
    if (!ReadFirmwareVersion(text)) {
        version.clear();
        return Outcome::Error(FailureKind::Reader, "В процессе выполнения произошла ошибка, код: " + text);
    }
    version = text;
    // A successful read that returns no bytes gives an empty version, which counts as a quiet
    // NoReader failure rather than success.
    return version.isEmpty() ? Outcome::Quiet(FailureKind::NoReader) : Outcome::Success();
}
