#pragma once

#include <QString>
#include <cstdint>

// The card family a configuration file is meant for, as its name says: "_KavroQRVE.conf"
// EM-Marine (0), "_KavroQRVM.conf" Mifare (1), compared without regard to case; 255 for a name
// that says neither.
std::uint8_t ConfigFileCardFamily(const QString& fileName);

// "EM-Marine", "Mifare", or empty for an undetermined card family.
QString CardFamilyName(std::uint8_t cardFamily);

// Why the file does not suit a reader of the card family; empty when it does, or when the file's
// name or the reader leaves the family open.
QString ConfigFileFamilyMismatch(const QString& fileName, std::uint8_t readerFamily);
