#include "log/DailyLog.h"

#include "base/AppPaths.h"
#include "base/Files.h"

QString LogTimeStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("dd.MM.yy HH:mm:ss"));
}

QString LogLine(const QDateTime& when, const QString& text) {
    return LogTimeStamp(when) + " > " + text;
}

QString DailyLogFileName(const QDate& day) {
    return "logs_" + day.toString(QStringLiteral("yyMMdd")) + ".txt";
}

bool WriteLogFileLine(const QString& text) {
    return WriteLogFileLine(text, QDateTime::currentDateTime());
}

bool WriteLogFileLine(const QString& text, const QDateTime& when) {
    return AppendTextLine(AppPaths::logDir() + DailyLogFileName(when.date()), LogLine(when, text));
}
