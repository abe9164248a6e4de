#pragma once

#include "config/ReaderCatalogue.h"

#include <vector>

// One value a configuration write sends: its name and the record member that holds it.
struct SentValue {
    const char* name;
    ValueMember member;
};

// The values a write of the group sends, block by block; the values its blocks carry but the
// write sends back as the reader held them are not among them.
std::vector<SentValue> ValuesSentBy(BlockGroup group);
