/*
 * Defines the fixed table of 18 configuration properties and finds a property by name. The table
 * holds the product key as a text member and 17 one-byte TQRReader fields, each reached through a
 * member pointer. ConfigurationProperties hands out the table in its written order.
 * FindConfigProperty scans that same order and returns the first entry whose name matches without
 * regard to ASCII case, or null when none does.
 */
#include "config/QRReader.h"

#include <array>
#include <cstring>

namespace {
using K = ConfigProperty::Kind;

// Builds an integer row with no text member and the given byte member, so each table line stays
// short.
constexpr ConfigProperty integer(const char* name, std::uint8_t TQRReader::*field) {
    return {name, K::Integer, nullptr, field};
}

// Callers that walk ConfigurationProperties see this order. Names must differ even ignoring ASCII
// case, because lookup stops at the first match and a later duplicate could never be found.
const std::array<ConfigProperty, 18> Properties = {{
    {"ProductKey", K::Text, &TQRReader::FProductKey, nullptr},
    integer("Baud", &TQRReader::FBaud),
    integer("WiegandFormat", &TQRReader::FWiegandFormat),
    integer("WiegandPulseWidth", &TQRReader::FWiegandPulseWidth),
    integer("WiegandPulseInterval", &TQRReader::FWiegandPulseInterval),
    integer("WiegandOutputFormat", &TQRReader::FWiegandOutputFormat),
    integer("WiegandWhetherToCheck", &TQRReader::FWiegandWhetherToCheck),
    integer("QRRepeatSwipeTime", &TQRReader::FQRRepeatSwipeTime),
    integer("ContentSartbyte", &TQRReader::FContentSartbyte),
    integer("ContentLength", &TQRReader::FContentLength),
    integer("ContentOrder", &TQRReader::FContentOrder),
    integer("FourByteCardSartbyte", &TQRReader::FFourByteCardSartbyte),
    integer("FourByteCardLength", &TQRReader::FFourByteCardLength),
    integer("FourByteCardOrder", &TQRReader::FFourByteCardOrder),
    integer("EightByteCardSartbyte", &TQRReader::FEightByteCardSartbyte),
    integer("EightByteCardLength", &TQRReader::FEightByteCardLength),
    integer("EightByteCardOrder", &TQRReader::FEightByteCardOrder),
    integer("KeyLight", &TQRReader::FKeyLight),
}};
} // namespace

std::span<const ConfigProperty> ConfigurationProperties() {
    return Properties;
}

namespace {
// Only the ASCII letters fold: a Kelvin sign is not a K.
char16_t asciiLower(char16_t c) {
    // Example: 'B' (66) becomes 'b' (98). Every character outside A..Z, non-ASCII ones included,
    // passes unchanged.
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

bool equalIgnoringAsciiCase(const QString& text, const char* name) {
    // The text's size counts UTF-16 units while strlen counts the name's bytes, so the names are
    // taken to be ASCII. Unequal lengths reject the match before any character is compared.
    const qsizetype length = qsizetype(std::strlen(name));
    if (text.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (asciiLower(text[i].unicode()) != asciiLower(char16_t(name[i])))
            return false;
    return true;
}
} // namespace

const ConfigProperty* FindConfigProperty(const QString& name) {
    for (const ConfigProperty& p : Properties)
        if (equalIgnoringAsciiCase(name, p.name))
            return &p;
    return nullptr;
}
