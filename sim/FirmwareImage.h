#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// The virtual reader's firmware images: raw bytes that somewhere carry the marker below, directly
// followed by the firmware name (printable ASCII, at most MaxNameLength characters) and ended by a
// zero byte or the end of the image. Flashing such an image makes its name the reader's firmware
// name.
namespace sim::firmware {

inline constexpr char NameMarker[] = "KVQR-FIRMWARE-NAME:";
inline constexpr int MaxNameLength = 64;

// The name an image carries; none when it has no marker or an empty or unprintable name.
std::optional<QString> imageFirmwareName(const QByteArray& image);

// The bootloader's checksum: the sum of all bytes modulo 2^32.
std::uint32_t checksum(const std::uint8_t* data, std::size_t size);

// A reproducible sample image of the given size carrying the name (size grows to fit the name).
QByteArray makeSampleImage(const QString& firmwareName, int size);

} // namespace sim::firmware
