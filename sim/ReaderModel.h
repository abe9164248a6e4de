#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

// What the virtual reader derives from its firmware name ("Kavro-QR-VKE-1.0.3": body V,
// keypad K, card family E) and the parameter blocks a fresh reader of that model holds.
namespace sim::model {

inline constexpr char DefaultFirmwareName[] = "Kavro-QR-VKE-1.0.3";
inline constexpr std::uint8_t DeviceBlockCode = 131;

// The third dash-separated piece of the name, e.g. "VKE"; empty when there is none.
QString variant(const QString& firmwareName);
// A keypad: the variant's second character is K.
bool hasKeypad(const QString& firmwareName);
// Mifare family: the variant ends in M; otherwise EM-Marine.
bool isMifare(const QString& firmwareName);

// Device (13 bytes with a keypad, 12 without), connection (32), QR (31) and card (49) blocks.
std::map<std::uint8_t, QByteArray> defaultBlocks(const QString& firmwareName);

} // namespace sim::model
