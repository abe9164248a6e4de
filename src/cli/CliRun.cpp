/*
 * Entry point of a command-line run. It parses the arguments and builds the report, choosing JSON
 * by a raw scan so that even a usage error comes out as JSON. Usage and set values are checked
 * before any reader is touched, and list and help are answered without one. The run is refused
 * when another holder runs, except for history. Otherwise console dialogs are installed for the
 * run and RunCommand is called, with an escaping std::exception becoming Unexpected. Every path
 * ends in report.finish, so the status and the JSON output come from one place.
 */
#include "cli/CliRun.h"

#include "base/AppError.h"
#include "base/AsciiCase.h"
#include "base/ExitStatus.h"
#include "cli/CliArguments.h"
#include "cli/CliCommands.h"
#include "cli/ConsoleDialogs.h"
#include "config/ReaderCatalogue.h"
#include "dialogs/Dialogs.h"

#include <QJsonObject>
#include <exception>

namespace {
// --json is honoured even when the rest of the line makes no sense.
bool asksForJson(const QStringList& arguments) {
    // Arguments after "--" are operands, so a file named "--json" there does not switch the
    // format. The match ignores ASCII case, so "--JSON" counts too.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (EqualsIgnoringAsciiCase(argument, QStringLiteral("--json")))
            return true;
    }
    return false;
}

// Every value of a set is checked before anything is sent; the first refusal ends the run.
QString refusedAssignment(const CliRequest& request) {
    for (const auto& [name, value] : request.assignments) {
        // An unknown name returns null. The refusal then lists every settable name, so the user
        // sees the choices.
        const ReaderValue* field = FindSettableValue(name);
        if (!field)
            return QStringLiteral("неизвестный параметр %1; изменяемые параметры: %2")
                .arg(name, SettableValueNames());
        QString refusal;
        // ParseSettableValue fills refusal with its own reason, which is returned as is.
        if (!ParseSettableValue(*field, value, refusal))
            return refusal;
    }
    return QString();
}

// Installs the console dialogs for one run and puts the previous ones back.
class DialogsScope {
public:
    // The previous dialogs are taken before install, so the destructor can restore them even when
    // the run throws.
    explicit DialogsScope(CliReport& report) : dialogs_(report), previous_(&Dialogs::current()) {
        Dialogs::install(&dialogs_);
    }
    ~DialogsScope() { Dialogs::install(previous_); }
    // Copying is refused: two scopes would each restore the same previous dialogs, and the
    // installed pointer refers to this object's own member.
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    ConsoleDialogs dialogs_;
    Dialogs* previous_;
};
} // namespace

int RunCli(const QStringList& arguments, const CliEnvironment& environment) {
    const ParsedArguments parsed = ParseCliArguments(arguments);
    const CliRequest& request = parsed.request;
    CliReport report(environment.streams, asksForJson(arguments), CommandName(request.command));

    QString usage = parsed.usageError;
    // Assignments are checked only when parsing found nothing wrong, so the parser's problem is
    // the one reported first.
    if (usage.isEmpty() && !request.assignments.empty())
        usage = refusedAssignment(request);
    if (!usage.isEmpty()) {
        report.error(QStringLiteral("kavroqr-cli: ") + usage +
                     QStringLiteral("\nСправка: kavroqr-cli --help"));
        return report.finish(ExitStatus::Usage);
    }
    if (request.list) {
        // chopped(1) drops the list text's last character, and line then adds its own line break.
        report.line(SettableListText().chopped(1));
        QJsonObject settable;
        for (const ReaderValue* value : SettableValues())
            settable.insert(QLatin1String(value->name), AcceptedValues(*value));
        report.value(QStringLiteral("settable"), settable);
        return report.finish(ExitStatus::Success);
    }
    if (request.command == CliRequest::Command::Help) {
        // The human text is trimmed, while the JSON value keeps the full help text.
        report.line(CliHelpText().trimmed());
        report.value(QStringLiteral("help"), CliHelpText());
        return report.finish(ExitStatus::Success);
    }
    // One reader, one cable: a second program on the same reader would garble both. The history
    // is listed beside them.
    if (request.command != CliRequest::Command::History && environment.anotherHolderRuns &&
        environment.anotherHolderRuns()) {
        report.error(QStringLiteral("Запущена другая копия KavroQR или kavroqr-cli: считыватель занят. "
                                    "Завершите её и повторите попытку."));
        return report.finish(ExitStatus::Busy);
    }

    // The scope lives until RunCli returns, so dialogs raised while reporting a caught exception
    // still go through the report.
    DialogsScope dialogs(report);
    try {
        return report.finish(RunCommand(request, environment, report));
    } catch (const std::exception& e) {
        report.error(ErrorText(e));
        return report.finish(ExitStatus::Unexpected);
    }
}
