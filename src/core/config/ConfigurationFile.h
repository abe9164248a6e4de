#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Configuration files: names, dialog filters and the file operations the window's save and load
// commands build on. Card families: 0 EM-Marine, 1 Mifare, anything else undetermined.

// "_KavroQRVE.conf" or "_KavroQRVM.conf"; empty for another card family.
QString ConfigFileSuffix(std::uint8_t cardFamily);
// "yymmddhhnnss" of the given local time followed by the suffix; empty for another card family.
QString ProposedConfigFileName(const QDateTime& now, std::uint8_t cardFamily);
// The file-open filter of the card family; empty (no filter) for another card family.
QString ConfigFileFilter(std::uint8_t cardFamily);
// The chosen name with its extension replaced by ".conf" (appended when it has none).
QString ConfigTargetFileName(const QString& chosen);

// Writes the text in its storage form, replacing an existing file atomically: when anything
// fails the old file stays as it was. Raises EInOutError.
void SaveConfigurationFile(const QString& fileName, const QString& text);
// Reads and decodes a whole configuration file. Raises EInOutError.
QString ReadConfigurationFile(const QString& fileName);
// Decodes the content of the named configuration file; content over 1 MiB is refused before it
// is decoded. Raises EInOutError.
QString ConfigurationFileText(const QByteArray& content, const QString& fileName);
