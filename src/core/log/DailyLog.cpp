#include "log/DailyLog.h"

#include "base/AnsiCodePage.h"
#include "base/AppPaths.h"
#include "base/Files.h"

QByteArray EncodeLogText(const QString& text) {
#ifdef Q_OS_WIN
    return AnsiCodePage::encode(text);
#else
    return text.toUtf8();
#endif
}

QString DecodeLogText(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    return AnsiCodePage::decode(bytes);
#else
    return QString::fromUtf8(bytes);
#endif
}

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
    return AppendLogFileLine(LogLine(when, text), when.date());
}

bool AppendLogFileLine(const QString& line, const QDate& day) {
    return AppendLine(AppPaths::logDir() + DailyLogFileName(day), EncodeLogText(line));
}
