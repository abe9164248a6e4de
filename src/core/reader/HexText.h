#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Key and identifier bytes as the record holds them: two upper-case hexadecimal digits per
// byte, joined without separators.
QString HexText(std::span<const std::uint8_t> bytes);

// The bytes of the complete digit pairs at the start of the text, at most maxBytes of them;
// an odd last digit and everything after maxBytes pairs are ignored. A pair that is not two
// hexadecimal digits (either case) raises EConvertError naming it.
std::vector<std::uint8_t> HexPairs(const QString& text, std::size_t maxBytes);
