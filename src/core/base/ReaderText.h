#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Small tests and text helpers for what the reader sends.

// Low <= Value <= High.
bool IsValueInRange(qint64 value, qint64 low, qint64 high);
// The text without characters of codes 0..32 at both ends.
QString TrimControl(const QString& text);
// Each byte becomes the character with the same code; the result is trimmed (TrimControl).
QString BytesToText(const std::uint8_t* bytes, std::size_t count);
