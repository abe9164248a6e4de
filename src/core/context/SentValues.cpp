#include "context/SentValues.h"

#include "config/ReaderFields.h"

#include <QLatin1String>
#include <algorithm>
#include <iterator>

namespace {
using Group = ReaderContext::Group;

// What the block codecs send back as the reader held it.
constexpr const char* ReadOnly[] = {
    "TimeFromOpeningToClosing",
    "KeypadDataFormat",
    "NetworkActiveUploads",
    "OperatingMode",
    "QRDoorID",
    "QRPasswordLength",
    "QRFillLightWorkingMode",
    "QRAntiCopyingTime",
    "QRDIDOutput",
    "MFCardKeyAuthentication",
    "CPUKeyAuthentication",
};
// What the simple page's write sends: the Wiegand output without its parity, the card output's
// cuts and byte orders, and the key backlight.
constexpr const char* SimpleWrite[] = {
    "KeyLight",
    "WiegandFormat",
    "WiegandPulseWidth",
    "WiegandPulseInterval",
    "WiegandOutputFormat",
    "ContentSartbyte",
    "ContentLength",
    "ContentOrder",
    "FourByteCardSartbyte",
    "FourByteCardLength",
    "FourByteCardOrder",
    "EightByteCardSartbyte",
    "EightByteCardLength",
    "EightByteCardOrder",
};

bool named(std::span<const char* const> names, const char* name) {
    return std::any_of(names.begin(), names.end(),
                       [name](const char* listed) { return QLatin1String(listed) == QLatin1String(name); });
}

bool sentBy(Group group, const ReaderField& field) {
    switch (group) {
    case Group::All:
        return !named(ReadOnly, field.name);
    case Group::Simple:
        return named(SimpleWrite, field.name);
    case Group::Device:
        return field.block == ReaderBlock::Device && !named(ReadOnly, field.name);
    case Group::Wiegand:
        return field.block == ReaderBlock::Connection && !named(ReadOnly, field.name);
    case Group::QR:
        return field.block == ReaderBlock::QR && !named(ReadOnly, field.name);
    case Group::Card:
        return field.block == ReaderBlock::Card && !named(ReadOnly, field.name);
    }
    return false;
}
} // namespace

std::vector<SentValue> ValuesSentBy(Group group) {
    std::vector<SentValue> sent;
    for (const ReaderField& field : ReaderBlockFields())
        if (sentBy(group, field))
            sent.push_back({field.name, field.member});
    return sent;
}
