#pragma once

#include "context/ReaderContext.h"

#include <variant>
#include <vector>

class TQRReader;

using SentMember = std::variant<std::uint8_t TQRReader::*, std::int32_t TQRReader::*, QString TQRReader::*>;

// One value a configuration write sends: its name and the record member that holds it.
struct SentValue {
    const char* name;
    SentMember member;
};

// The values a write of the group sends, block by block; the values its blocks carry but the
// write sends back as the reader held them are not among them.
std::vector<SentValue> ValuesSentBy(ReaderContext::Group group);
