#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QString>

// The operations the history tells apart, as a script filters them.
namespace HistoryOperation {
inline const QString Connect = QStringLiteral("connect");
inline const QString Write = QStringLiteral("write"); // a page's write button
inline const QString Load = QStringLiteral("load");
inline const QString Default = QStringLiteral("default");
inline const QString Set = QStringLiteral("set");
inline const QString Restore = QStringLiteral("restore");
inline const QString Flash = QStringLiteral("flash");
} // namespace HistoryOperation

// One operation on a reader, as the history keeps it.
struct HistoryRecord {
    qint64 id = 0;
    QDateTime time;  // UTC
    QString program; // "KavroQR" or "kavroqr-cli"
    QString computer;
    QString user;
    QString operation;
    QString maker;
    QString model;
    QString cardFormat;
    QString firmwareBefore;
    QString firmwareAfter;
    QString fileName;     // the configuration file, default archive or firmware image
    QString fileSha256;   // of that file's bytes, in lower-case hexadecimal
    QJsonArray changes;   // {"name","old","new"} and, where the pages show a value otherwise, its texts
    QString configBefore; // configuration texts of what the reader held before and after
    QString configAfter;
    bool ok = false;
    int status = 0; // the exit status a script would get
    QString message;
};
