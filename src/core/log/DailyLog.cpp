#include "log/DailyLog.h"

#include "base/AnsiCodePage.h"
#include "base/AppPaths.h"
#include "base/Files.h"

#include <exception>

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

namespace {
// Fields of two digits each (of dates in the common era), put together by hand: every line of an
// update carries a stamp, and the general date formatter would read its pattern anew for each.
// The separators, if any, go between the fields.
QString twoDigitFields(std::initializer_list<int> fields, QLatin1StringView separators = {}) {
    QString text;
    text.reserve(qsizetype(fields.size()) * 3);
    qsizetype index = 0;
    for (const int field : fields) {
        if (index > 0 && !separators.isEmpty())
            text += separators[index - 1];
        text += QLatin1Char(char('0' + field / 10 % 10));
        text += QLatin1Char(char('0' + field % 10));
        ++index;
    }
    return text;
}
} // namespace

QString LogTimeStamp(const QDateTime& when) {
    const QDate day = when.date();
    const QTime time = when.time();
    return twoDigitFields(
        {day.day(), day.month(), day.year() % 100, time.hour(), time.minute(), time.second()},
        QLatin1StringView(".. ::"));
}

QString LogLine(const QDateTime& when, const QString& text) {
    return LogTimeStamp(when) + " > " + text;
}

QString DailyLogFileName(const QDate& day) {
    return "logs_" + twoDigitFields({day.year() % 100, day.month(), day.day()}) + ".txt";
}

bool WriteLogFileLine(const QString& text) {
    return WriteLogFileLine(text, QDateTime::currentDateTime());
}

bool WriteLogFileLine(const QString& text, const QDateTime& when) {
    return AppendLogFileLine(LogLine(when, text), when.date());
}

bool AppendLogFileLine(const QString& line, const QDate& day) {
    try {
        return AppendLine(AppPaths::logDir() + DailyLogFileName(day), EncodeLogText(line));
    } catch (const EInOutError& e) {
        throw ELogFileError(e.message());
    }
}

void WriteBoxLogLine(const QString& title, const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    try {
        WriteLogFileLine(u'[' + title + QStringLiteral("] ") + line);
    } catch (const std::exception&) {
        // Told already where the user looks.
    }
}
