#pragma once

#include "base/ExitStatus.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// One reader's passage through the line station: what it is, what was done to it and how it
// ended.
struct StationPassage {
    int number = 0;
    QString model;
    QString firmware;
    // What was done, in order, as the reader's line says it.
    QStringList done;
    // The values written, as the JSON object of a single command lists them.
    QJsonArray changes;
    // The status a single command would have ended with, and why it failed.
    int status = ExitStatus::Success;
    QString reason;

    bool passed() const { return status == ExitStatus::Success; }
    // "PASS  №1  Kavro-QR-VKE  Kavro-QR-VKE-1.0.3  записан файл line.conf (изменений: 2), проверено"
    QString text() const;
    QJsonObject json() const;
};
