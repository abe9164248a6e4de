/*
 * Parses and checks the command-line options for reader guards and for the line station.
 * TakeStationOption is called on each argument during parsing: it moves an option and its value
 * into request.guards or request.station and reports a malformed one through why.
 * CheckStationOptions runs once all options are known and rejects combinations that do not fit the
 * command. A "given twice" check relies on the field still holding its unset value: empty text,
 * 255 or 0.
 */
#include "cli/StationOptions.h"

#include "cli/CliArguments.h"

#include <QRegularExpression>

namespace {
using Command = CliRequest::Command;

// Option names match without regard to case, so "--FORCE" is taken as well.
bool same(const QString& argument, const char* name) {
    return argument.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// An option's value, which must be there and must not be given twice.
bool takeValue(const QStringList& arguments, qsizetype& index, QString& target, QString& why) {
    const QString& option = arguments[index];
    // Both a missing value and a value of only whitespace are refused. index then stays on the
    // option, so the caller looks at the following argument afresh.
    if (index + 1 >= arguments.size() || arguments[index + 1].trimmed().isEmpty()) {
        why = QStringLiteral("после %1 нужно значение").arg(option);
        // Returns true in every case, meaning the option was recognised; success shows as why
        // staying empty.
        return true;
    }
    // A non-empty target marks an earlier occurrence, and the second value is not consumed.
    if (!target.isEmpty()) {
        why = QStringLiteral("параметр %1 указан дважды").arg(option);
        return true;
    }
    // Moves index onto the value, so the caller's loop steps past it.
    target = arguments[++index];
    return true;
}

// Maps E to 0 and M to 1 without regard to case. Anything else gives 255, which callers take as
// unknown.
std::uint8_t familyOf(const QString& text) {
    if (same(text, "E"))
        return 0;
    if (same(text, "M"))
        return 1;
    return 255;
}

// True when any line-only option was given; used to refuse those options for every other command.
bool isLineOption(const CliRequest& request) {
    const StationOrder& order = request.station;
    return !order.loadFile.isEmpty() || order.useDefault || order.setGiven || !order.flashImage.isEmpty() ||
           !order.firmware.isEmpty() || order.count != 0;
}
} // namespace

// Accepts an optional prefix, then V or H, an optional K, then E or M, ignoring case and
// surrounding whitespace. For example, " hkm " becomes the prefixed name ending in "HKM", while
// "vx" gives an empty string.
QString ModelNameOf(const QString& text) {
    static const QRegularExpression model(QStringLiteral("^(?:kavro-qr-)?([vh]k?[em])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = model.match(text.trimmed());
    return match.hasMatch() ? QStringLiteral("Kavro-QR-") + match.captured(1).toUpper() : QString();
}

bool TakeStationOption(const QStringList& arguments, qsizetype& index, CliRequest& request, QString& why) {
    const QString& option = arguments[index];
    ReaderGuards& guards = request.guards;
    StationOrder& order = request.station;
    // Each value-taking guard checks, in this order, that the value is present, that it is not a
    // repeat, and what it means; why keeps the first failure.
    if (same(option, "--expect-model")) {
        QString given;
        takeValue(arguments, index, given, why);
        if (why.isEmpty() && !guards.model.isEmpty())
            why = QStringLiteral("параметр %1 указан дважды").arg(option);
        // The assignment inside the test stores the result even when it is empty, so an unknown
        // model leaves guards.model empty.
        if (why.isEmpty() && (guards.model = ModelNameOf(given)).isEmpty())
            why = QStringLiteral("неизвестная модель \"%1\", известны VE, VM, HE, HM, VKE, VKM, HKE, HKM")
                      .arg(given);
        return true;
    }
    if (same(option, "--expect-family")) {
        QString given;
        takeValue(arguments, index, given, why);
        if (why.isEmpty() && guards.family != 255)
            why = QStringLiteral("параметр %1 указан дважды").arg(option);
        // An unknown family stores 255 back, so the field still reads as unset.
        if (why.isEmpty() && (guards.family = familyOf(given)) == 255)
            why = QStringLiteral("формат карт \"%1\" неизвестен: E (EM-Marine) или M (Mifare)").arg(given);
        return true;
    }
    // The plain flags --force, --default and --set may be repeated without error.
    if (same(option, "--force")) {
        guards.force = true;
        return true;
    }
    if (same(option, "--load"))
        return takeValue(arguments, index, order.loadFile, why);
    if (same(option, "--flash"))
        return takeValue(arguments, index, order.flashImage, why);
    if (same(option, "--firmware"))
        return takeValue(arguments, index, order.firmware, why);
    if (same(option, "--default")) {
        order.useDefault = true;
        return true;
    }
    if (same(option, "--set")) {
        order.setGiven = true;
        return true;
    }
    if (same(option, "--count")) {
        QString given;
        takeValue(arguments, index, given, why);
        bool ok = false;
        // toInt runs even when takeValue failed, but its result is used only when why is still
        // empty. For example, "--count 0" and "--count x" are both refused, while "--count 3" sets
        // 3.
        const int count = given.toInt(&ok);
        if (why.isEmpty() && order.count != 0)
            why = QStringLiteral("параметр %1 указан дважды").arg(option);
        else if (why.isEmpty() && (!ok || count < 1))
            why =
                QStringLiteral("после --count нужно число считывателей больше нуля, а не \"%1\"").arg(given);
        else if (why.isEmpty())
            order.count = count;
        return true;
    }
    // False lets the caller look for this argument among its other options.
    return false;
}

// Returns the message of the first rule that fails. The scope of guards and of --force is checked
// for every command before the line-only rules.
QString CheckStationOptions(CliRequest& request, const QStringList& positional) {
    const Command command = request.command;
    const bool guarded = command == Command::Load || command == Command::Default || command == Command::Set ||
                         command == Command::Restore || command == Command::Flash || command == Command::Line;
    if (request.guards.any() && !guarded)
        return QStringLiteral("параметры --expect-model и --expect-family относятся только к командам load, "
                              "default, set, restore, flash и line");
    if (request.guards.force && command != Command::Load && command != Command::Line)
        return QStringLiteral("параметр --force относится только к командам load и line");
    // For any command other than line, checking ends here once line-only options have been
    // refused.
    if (command != Command::Line)
        return isLineOption(request)
                   ? QStringLiteral("параметры --load, --default, --set, --flash, --firmware "
                                    "и --count относятся только к команде line")
                   : QString();

    const StationOrder& order = request.station;
    if (!order.loadFile.isEmpty() && order.useDefault)
        return QStringLiteral("--load и --default вместе не имеют смысла: выберите одно");
    // --flash and --firmware must come together; giving only one of them is refused.
    if (order.flashImage.isEmpty() != order.firmware.isEmpty())
        return QStringLiteral("--flash ОБРАЗ и --firmware ИМЯ указываются вместе: прошивка, которую должен "
                              "сообщить считыватель после обновления");
    // Positional arguments are accepted only as the NAME=VALUE pairs of --set.
    if (!order.setGiven && !positional.isEmpty())
        return QStringLiteral("команда line не принимает аргумент \"%1\"").arg(positional.first());
    if (order.setGiven && positional.isEmpty())
        return QStringLiteral("после --set нужен хотя бы один параметр ИМЯ=ЗНАЧЕНИЕ");
    // On line, --force has meaning only together with --load.
    if (request.guards.force && order.loadFile.isEmpty())
        return QStringLiteral("параметр --force относится к --load");
    // A line with nothing to write and nothing to check is refused; guards alone make a station
    // that only checks.
    if (order.loadFile.isEmpty() && !order.useDefault && !order.setGiven && order.flashImage.isEmpty() &&
        !request.guards.any())
        return QStringLiteral("команде line нужно, что делать со считывателями: --load, --default, --set, "
                              "--flash или проверки --expect-model, --expect-family");
    return QString();
}
