/*
 * Builds and inspects the virtual reader's firmware images. makeSampleImage fills a buffer with a
 * fixed pseudo-random sequence and writes the marker and name at offset 64. imageFirmwareName
 * finds the first marker and reads back the name that follows it. checksum sums the bytes for the
 * bootloader's check.
 */
#include "FirmwareImage.h"

#include <algorithm>
#include <numeric>

namespace sim::firmware {
namespace {
// sizeof counts the array's closing zero, so one is taken off and the marker is matched without
// it.
constexpr int MarkerLength = int(sizeof(NameMarker)) - 1;
constexpr int NameOffset = 64; // where the sample image carries its name
} // namespace

std::optional<QString> imageFirmwareName(const QByteArray& image) {
    const qsizetype at = image.indexOf(QByteArray(NameMarker, MarkerLength));
    if (at < 0)
        return std::nullopt;
    // One byte past the longest name is taken, so an unended name longer than MaxNameLength fails
    // the size check below instead of being cut to 64.
    QByteArray name = image.mid(at + MarkerLength, MaxNameLength + 1);
    const qsizetype end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    const bool printable =
        std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    if (name.isEmpty() || name.size() > MaxNameLength || !printable)
        return std::nullopt;
    return QString::fromLatin1(name);
}

std::uint32_t checksum(const std::uint8_t* data, std::size_t size) {
    // Null data gives 0 whatever size says.
    if (!data)
        return 0;
    return std::accumulate(data, data + size, std::uint32_t(0),
                           [](std::uint32_t sum, std::uint8_t byte) { return sum + byte; });
}

QByteArray makeSampleImage(const QString& firmwareName, int size) {
    const QByteArray name = NameMarker + firmwareName.toLatin1().left(MaxNameLength) + '\0';
    // Example: "Kavro-QR-VKE-1.3.0" (18 characters) gives a 19-byte marker, the 18-character name
    // and a zero, 38 bytes in all. A requested size of 10 then grows to 64 + 38 = 102.
    QByteArray image(std::max(size, NameOffset + int(name.size())), '\0');
    // A fixed linear congruential sequence: the same bytes on every build.
    std::uint32_t state = 0x4B565152u;
    for (char& byte : image) {
        state = state * 1664525u + 1013904223u;
        // Only the top eight bits are used, because the low bits of such a sequence repeat with
        // short periods.
        byte = char(state >> 24);
    }
    // replace overwrites as many bytes as it inserts, so the image keeps its size. The max above
    // guarantees the name fits.
    image.replace(NameOffset, name.size(), name);
    return image;
}

} // namespace sim::firmware
