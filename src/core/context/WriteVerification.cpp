/*
 * Checks a write by reading it back and comparing, as text, each value the group's write sends,
 * listing every mismatch. It also holds the window's switch for this check, read from the
 * program's settings file.
 */
#include "context/WriteVerification.h"

#include "config/QRReader.h"
#include "context/SentValues.h"
#include "maintenance/IniFile.h"
#include "maintenance/SelfUpdate.h"

#include <QStringList>

namespace {
QString shown(const TQRReader& record, const ValueMember& member) {
    return std::visit(
        [&record](auto field) -> QString {
            // A QString member is shown as it is, and any other member through QString::number, so
            // numbers compare as their decimal text.
            if constexpr (std::is_same_v<decltype(field), QString TQRReader::*>)
                return record.*field;
            else
                return QString::number(record.*field);
        },
        member);
}
} // namespace

Outcome VerifyWrite(BlockGroup group, const TQRReader& written, TQRReader& held,
                    const std::function<Outcome(TQRReader&)>& readBack) {
    // Held starts as the written record, so members that readBack leaves untouched keep the
    // written values.
    held = written;
    if (Outcome read = readBack(held); !read)
        return read;
    QStringList differences;
    for (const SentValue& value : ValuesSentBy(group)) {
        const QString sent = shown(written, value.member);
        const QString read = shown(held, value.member);
        if (sent != read)
            differences
                << QStringLiteral("%1: записано %2, считано %3").arg(QLatin1String(value.name), sent, read);
    }
    if (differences.isEmpty())
        return Outcome::Success();
    return Outcome::Error(FailureKind::Verification,
                          QStringLiteral("Проверка записи: считыватель хранит не те значения, что были "
                                         "записаны!\r") +
                              differences.join(u'\r'));
}

bool WindowVerifiesWrites() {
    const IniFile ini(TSelfUpdate::ForRunningProgram().SettingsFileName());
    // Only the exact text "1" turns the check on; a missing key gives the empty default and leaves
    // it off.
    return ini.ReadString(QStringLiteral("verify"), QStringLiteral("enabled"), QString()) ==
           QLatin1String("1");
}
