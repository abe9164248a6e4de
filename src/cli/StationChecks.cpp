#include "cli/StationChecks.h"

#include "base/AppError.h"
#include "config/ReaderCatalogue.h"
#include "log/DailyLog.h"

#include <QJsonArray>

namespace {
// A value as the read-back names it: the number, or the text.
QString plainValue(const ReaderValue& value, const TQRReader& record) {
    return value.isText() ? value.text(record) : QString::number(value.number(record));
}

CliOutcome verifyByReadingBack(ReaderAccess& reader, const TQRReader& written) {
    reader.disconnect();
    const CliOutcome connected = reader.connect();
    if (!connected.ok())
        return CliOutcome::failure(ExitStatus::OperationFailed,
                                   QStringLiteral("Проверка записи не удалась: ") + connected.error);
    QStringList differences;
    for (const ReaderValue& value : ReaderValues())
        if (const QString before = plainValue(value, written), after = plainValue(value, reader.record());
            before != after)
            differences << QStringLiteral("%1: записано %2, считано %3")
                               .arg(QLatin1String(value.name), before, after);
    if (differences.isEmpty())
        return {};
    return CliOutcome::failure(ExitStatus::OperationFailed,
                               QStringLiteral("Считыватель хранит не то, что записано: ") +
                                   differences.join(QLatin1String("; ")));
}

QString recordInDailyLog(const StationPassage& passage) {
    try {
        if (WriteLogFileLine(QStringLiteral("Линия: ") + passage.text()))
            return QString();
    } catch (const EInOutError& e) {
        return e.message();
    }
    return QStringLiteral("не удалось записать строку в журнал");
}
} // namespace

QString StationPassage::text() const {
    const QString unknown = QStringLiteral("?");
    QString what = done.join(QLatin1String(", "));
    if (!passed())
        what = what.isEmpty() ? reason : what + QStringLiteral("; ") + reason;
    return QStringLiteral("%1  №%2  %3  %4  %5")
        .arg(passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
        .arg(number)
        .arg(model.isEmpty() ? unknown : model, firmware.isEmpty() ? unknown : firmware, what);
}

QJsonObject StationPassage::json() const {
    QJsonObject object{{"reader", number},     {"result", passed() ? "pass" : "fail"},
                       {"status", status},     {"model", model},
                       {"firmware", firmware}, {"done", QJsonArray::fromStringList(done)},
                       {"changes", changes}};
    if (!passed())
        object.insert("error", reason);
    return object;
}

StationChecks DefaultStationChecks() {
    return {verifyByReadingBack, recordInDailyLog};
}
