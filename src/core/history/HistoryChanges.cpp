/*
 * Compares two reader records value by value over the catalogue's values and turns the differences
 * into the history's JSON list. For values a page shows as list items, the item texts are kept
 * beside the raw values.
 */
#include "history/HistoryChanges.h"

#include "config/ReaderCatalogue.h"

#include <QJsonObject>

namespace {
// Text values become JSON strings and the rest JSON numbers, so old and new compare by both type
// and content.
QJsonValue valueOf(const TQRReader& record, const ReaderValue& value) {
    return value.isText() ? QJsonValue(value.text(record)) : QJsonValue(value.number(record));
}

// The item a page's list shows for the value; empty for a value without one.
QString shown(const ReaderValue& value, const QJsonValue& json) {
    return json.isDouble() ? ItemText(value, json.toInt()) : QString();
}
} // namespace

QJsonArray HistoryChangesJson(std::span<const HistoryChange> changes) {
    QJsonArray json;
    for (const HistoryChange& change : changes) {
        QJsonObject object{{"name", change.name}, {"old", change.before}, {"new", change.after}};
        // Both texts are written when either exists, so an item that appears or disappears keeps
        // its empty partner.
        if (!change.beforeText.isEmpty() || !change.afterText.isEmpty()) {
            object.insert("oldText", change.beforeText);
            object.insert("newText", change.afterText);
        }
        json.append(object);
    }
    return json;
}

std::vector<HistoryChange> RecordChanges(const TQRReader& before, const TQRReader& after) {
    std::vector<HistoryChange> changes;
    for (const ReaderValue& value : ReaderValues()) {
        const QJsonValue old = valueOf(before, value);
        const QJsonValue now = valueOf(after, value);
        if (old != now)
            changes.push_back({QLatin1String(value.name), old, now, shown(value, old), shown(value, now)});
    }
    return changes;
}
