/*
 * Shows one reader's station outcome in two forms, a console line and a JSON object, both built
 * from the same StationPassage fields. passed() decides the verdict and whether the failure reason
 * appears.
 */
#include "cli/StationChecks.h"

#include <QJsonArray>

QString StationPassage::text() const {
    const QString unknown = QStringLiteral("?");
    QString what = done.join(QLatin1String(", "));
    // On failure the reason follows the done steps after "; ", or stands alone when nothing was
    // done. For example, done {"проверено"} with reason "X" gives "проверено; X".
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
