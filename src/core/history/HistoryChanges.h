#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <span>
#include <vector>

class TQRReader;

// One value an operation changes: the values as the record holds them and, where the pages show
// them otherwise, as the pages show them.
struct HistoryChange {
    QString name;
    QJsonValue before;
    QJsonValue after;
    QString beforeText;
    QString afterText;
};

// The changes as the history keeps them: {"name","old","new"}, with "oldText" and "newText" where
// there are texts.
QJsonArray HistoryChangesJson(std::span<const HistoryChange> changes);
// Every value of the four blocks that differs between the records, in block order.
std::vector<HistoryChange> RecordChanges(const TQRReader& before, const TQRReader& after);
