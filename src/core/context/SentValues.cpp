/*
 * Keeps the catalogue's written values whose block matches the group: All takes every written
 * value, Simple those marked for simple writes.
 */
#include "context/SentValues.h"

std::vector<SentValue> ValuesSentBy(BlockGroup group) {
    std::vector<SentValue> sent;
    for (const ReaderValue& value : ReaderValues()) {
        const bool inGroup = group == BlockGroup::All ||
                             (group == BlockGroup::Simple ? value.simpleWrite : value.block == group);
        if (value.written && inGroup)
            sent.push_back({value.name, value.member});
    }
    return sent;
}
