#include "cli/StationChecks.h"

#include "base/AppError.h"
#include "config/ReaderFields.h"
#include "log/DailyLog.h"

#include <QJsonArray>

namespace {
bool sameValue(const TQRReader& a, const TQRReader& b, const ReaderFieldMember& member) {
    return std::visit([&a, &b](auto field) { return a.*field == b.*field; }, member);
}

QString shownValue(const TQRReader& record, const ReaderFieldMember& member) {
    return std::visit(
        [&record](auto field) -> QString {
            if constexpr (std::is_same_v<decltype(field), QString TQRReader::*>)
                return record.*field;
            else
                return QString::number(record.*field);
        },
        member);
}

CliOutcome verifyByReadingBack(ReaderAccess& reader, const TQRReader& written) {
    reader.disconnect();
    const CliOutcome connected = reader.connect();
    if (!connected.ok())
        return CliOutcome::failure(ExitStatus::OperationFailed,
                                   QStringLiteral("Проверка записи не удалась: ") + connected.error);
    QStringList differences;
    for (const ReaderField& field : ReaderBlockFields())
        if (!sameValue(written, reader.record(), field.member))
            differences << QStringLiteral("%1: записано %2, считано %3")
                               .arg(QLatin1String(field.name), shownValue(written, field.member),
                                    shownValue(reader.record(), field.member));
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
