/*
 * Maps configuration keys to TQRReader fields: ProductKey as text and seventeen one-byte integer
 * fields, each named as the configuration text spells it. ConfigurationProperties hands the table
 * out in this order, and FindConfigProperty looks a key up by name without regard to case.
 */
#include "config/QRReader.h"

#include <array>

namespace {
using K = ConfigProperty::Kind;

// An integer entry carries only the pointer to a uint8_t member; its text-member pointer stays
// null, the reverse of the ProductKey entry.
constexpr ConfigProperty integer(const char* name, std::uint8_t TQRReader::* field) {
    return {name, K::Integer, nullptr, field};
}

// The size given in the template must match the number of entries listed.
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

std::span<const ConfigProperty> ConfigurationProperties() { return Properties; }

// A linear search; a name that matches no entry gives nullptr.
const ConfigProperty* FindConfigProperty(const QString& name) {
    for (const ConfigProperty& p : Properties)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}
