#include "history/HistoryChanges.h"

#include "config/ReaderFields.h"

#include <QJsonObject>

namespace {
QJsonValue valueOf(const TQRReader& record, const ReaderFieldMember& member) {
    return std::visit(
        [&record](auto field) -> QJsonValue {
            if constexpr (std::is_same_v<decltype(field), QString TQRReader::*>)
                return record.*field;
            else
                return int(record.*field);
        },
        member);
}

// The item a page's list shows for the value; empty for a value without one.
QString shown(const QString& name, const QJsonValue& value) {
    const SettableField* field = value.isDouble() ? FindSettableField(name) : nullptr;
    return field ? ChoiceText(*field, value.toInt()) : QString();
}
} // namespace

QJsonArray HistoryChangesJson(std::span<const HistoryChange> changes) {
    QJsonArray json;
    for (const HistoryChange& change : changes) {
        QJsonObject object{{"name", change.name}, {"old", change.before}, {"new", change.after}};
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
    for (const ReaderField& field : ReaderBlockFields()) {
        const QJsonValue old = valueOf(before, field.member);
        const QJsonValue now = valueOf(after, field.member);
        if (old == now)
            continue;
        const QString name = QLatin1String(field.name);
        changes.push_back({name, old, now, shown(name, old), shown(name, now)});
    }
    return changes;
}
