#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

// Writes the bytes as the whole file, making its folder when missing.
inline void WriteTestFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The dialogs a recording script wrote into the file, in order; none when there is no file.
inline std::vector<QJsonObject> RecordedDialogs(const QString& path) {
    QFile file(path);
    std::vector<QJsonObject> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray& line : file.readAll().trimmed().split('\n'))
        records.push_back(QJsonDocument::fromJson(line).object());
    return records;
}
