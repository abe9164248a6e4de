#pragma once

#include "base/Outcome.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class ReaderLink;

namespace FirmwareUpdate {
// The largest image the bootloader takes: 2032 KiB.
inline constexpr qint64 MaxImageSize = 2080768;
// One countdown shared by the wait for the unplug and the wait for the bootloader.
inline constexpr int PollBudget = 3000;
inline constexpr int PollInterval = 200;
// Pause after each completed phase.
inline constexpr int PhasePause = 100;
inline constexpr int ChunkLength = 48;
// What the bootloader operations return on a time-out.
inline constexpr std::int32_t TimeoutResult = -13;
} // namespace FirmwareUpdate

// Where the update procedure reports and how it waits. The service page puts it on its log and
// progress bar and keeps the window responsive; tests record everything and wait for nothing.
class FirmwareUpdateHost {
public:
    virtual ~FirmwareUpdateHost() = default;
    virtual void clearLog() = 0;
    // A failure line shows in red, any other in the log's grey.
    virtual void addLogLine(const QString& text, bool failure) = 0;
    virtual QString lastLogLine() const = 0;
    virtual void setProgress(int percent) = 0;
    // A millisecond tick counter; it wraps at 2^32.
    virtual std::uint32_t tickCount() = 0;
    virtual void sleep(int milliseconds) = 0;
    virtual void processEvents() = 0;
    // Asked at every poll of the two waits before the erase, with the time the wait may still
    // last: true ends the update there, with the reader untouched. Never asked after the erase.
    virtual bool waitCancelled(int /*millisecondsLeft*/) { return false; }
};

// Whether the name ends in ".bin" (without regard to case).
bool IsFirmwareImageName(const QString& fileName);
// Why the file is not an image the bootloader takes (missing, another extension, empty, too
// large), in the product's language; empty when it is one. A file whose size cannot be learnt
// raises EInOutError.
QString FirmwareImageRefusal(const QString& fileName);

// The whole image file. An image that cannot be read completely, or that is larger than the
// bootloader takes, raises an error.
QByteArray ReadFirmwareImage(const QString& fileName);

// Flashes the image file through the reader's bootloader: waits for the unplug and the replug,
// erases, writes, stores the checksum and switches back to the application. Success only when
// every step succeeded; a wait the host called off is a cancellation (an information box: the
// firmware was not touched), any other failure an error box. The image is read before the
// reader is touched, so a file that cannot be read raises its error with the reader untouched.
Outcome RunFirmwareUpdate(ReaderLink& link, const QString& fileName, FirmwareUpdateHost& host);
