#pragma once

#include "base/Outcome.h"

// Exit statuses of an unattended run, the window's and kavroqr-cli's alike: a calling script
// tells the kinds of failure apart by the status alone.
namespace ExitStatus {
inline constexpr int Success = 0;
// Something nobody expected (a program error); the message says what.
inline constexpr int Unexpected = 1;
// The arguments make no sense.
inline constexpr int Usage = 2;
// A configuration file, default archive or firmware image is missing or cannot be used.
inline constexpr int InputFile = 3;
// No reader answers, or the reader is not admitted (maker or model).
inline constexpr int NoReader = 4;
// The reader was there but an operation on it failed.
inline constexpr int OperationFailed = 5;
// Another KavroQR or kavroqr-cli of this user holds the reader.
inline constexpr int Busy = 6;

// The status of an operation's outcome.
constexpr int Of(FailureKind kind) {
    switch (kind) {
    case FailureKind::None:
        return Success;
    case FailureKind::NoReader:
        return NoReader;
    case FailureKind::Input:
        return InputFile;
    case FailureKind::Busy:
        return Busy;
    case FailureKind::Reader:
    case FailureKind::Cancelled:
    case FailureKind::Verification:
        return OperationFailed;
    }
    return Unexpected;
}
} // namespace ExitStatus
