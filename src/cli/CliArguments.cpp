/*
 * Turns the windowless tool's argument list into a CliRequest without throwing; any problem comes
 * back as a message in usageError. Parser::run makes one pass: the first non-option is the
 * command, later non-options are positional arguments, and options set request fields. check then
 * judges option and command combinations and moves the positionals into the file name, record
 * number or assignments. The Commands table serves both name matching and CommandName, and the
 * help text takes its list of settable values from SettableListText.
 */
#include "cli/CliArguments.h"

#include "base/AsciiCase.h"
#include "config/ReaderCatalogue.h"
#include <QDateTime>

#include <array>

namespace {
using Command = CliRequest::Command;

// Matched without ASCII case by commandOf and looked up in reverse by CommandName.
constexpr std::array<std::pair<Command, const char*>, 10> Commands{{
    {Command::Help, "help"},
    {Command::Info, "info"},
    {Command::Read, "read"},
    {Command::Load, "load"},
    {Command::Default, "default"},
    {Command::Set, "set"},
    {Command::Flash, "flash"},
    {Command::Line, "line"},
    {Command::History, "history"},
    {Command::Restore, "restore"},
}};

// --since: a day (from its local midnight) or a local time, or a time with its offset.
QDateTime sinceOf(const QString& text) {
    // A bare day needs exactly ten characters; longer text goes to the ISO date-time parser. An
    // invalid result becomes a usage error in run.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10)
        return day.startOfDay();
    return QDateTime::fromString(text, Qt::ISODate);
}

bool same(const QString& argument, const char* name) {
    return EqualsIgnoringAsciiCase(argument, QLatin1String(name));
}

// A lone "-" is not an option, so it becomes the command or a positional argument, while "-x" is
// an option and, being unknown, an error.
bool isOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(u'-');
}

class Parser {
public:
    explicit Parser(const QStringList& arguments) : arguments_(arguments) {}

    // The first problem found during the pass returns at once. Combinations of options and
    // arguments are judged afterwards by check.
    ParsedArguments run() {
        ParsedArguments parsed;
        CliRequest& request = parsed.request;
        bool commandSeen = false;
        bool help = false;
        bool optionsEnded = false;
        QStringList positional;
        for (qsizetype i = 0; i < arguments_.size(); ++i) {
            const QString& argument = arguments_[i];
            // After "--" every argument counts as a non-option, so in "-- set -x=1" the "-x=1"
            // becomes a positional assignment.
            if (optionsEnded || !isOption(argument)) {
                if (!commandSeen) {
                    // An unknown first word fails even with --help elsewhere on the line, because
                    // help is only acted on after the pass.
                    if (!commandOf(argument, request.command))
                        return fail(parsed, QStringLiteral("неизвестная команда \"%1\"").arg(argument));
                    commandSeen = true;
                } else {
                    positional << argument;
                }
            } else if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (same(argument, "--help") || same(argument, "-h")) {
                help = true;
            } else if (same(argument, "--json")) {
                request.json = true;
            } else if (same(argument, "--dry-run")) {
                request.dryRun = true;
            } else if (same(argument, "--no-verify")) {
                request.verify = false;
            } else if (same(argument, "--list")) {
                request.list = true;
            } else if (same(argument, "--failed")) {
                request.filter.failedOnly = true;
                // Each history-only option overwrites historyOption_, so check names the last one
                // given: "read --failed --csv" reports --csv.
                historyOption_ = argument;
            } else if (same(argument, "--csv")) {
                request.csv = true;
                historyOption_ = argument;
            } else if (same(argument, "--since") || same(argument, "--model") ||
                       same(argument, "--operation")) {
                // The next argument is consumed whatever it looks like, so "--model --json" sets
                // the model to "--json"; only a missing or blank value is an error. A repeated
                // option overwrites the earlier value.
                if (i + 1 >= arguments_.size() || arguments_[i + 1].trimmed().isEmpty())
                    return fail(parsed, QStringLiteral("после %1 нужно значение").arg(argument));
                const QString value = arguments_[++i];
                historyOption_ = argument;
                if (same(argument, "--model")) {
                    request.filter.model = value;
                } else if (same(argument, "--operation")) {
                    request.filter.operation = value;
                } else {
                    request.filter.since = sinceOf(value);
                    if (!request.filter.since.isValid())
                        return fail(parsed, QStringLiteral("дата \"%1\" не распознана, нужна ГГГГ-ММ-ДД или "
                                                           "ГГГГ-ММ-ДДTЧЧ:ММ:СС")
                                                .arg(value));
                }
            } else if (same(argument, "-o") || same(argument, "--output")) {
                // Unlike the filter options, -o accepts an empty next argument here; outputGiven_
                // lets check report it as an empty file name.
                if (i + 1 >= arguments_.size())
                    return fail(parsed, QStringLiteral("после %1 нужно имя файла").arg(argument));
                // A second -o after a nonempty first one is refused at once.
                if (!request.output.isEmpty())
                    return fail(parsed, QStringLiteral("файл для сохранения указан дважды"));
                request.output = arguments_[++i];
                outputGiven_ = true;
            } else if (QString why; TakeStationOption(arguments_, i, request, why)) {
                if (!why.isEmpty())
                    return fail(parsed, why);
            } else {
                return fail(parsed, QStringLiteral("неизвестный параметр \"%1\"").arg(argument));
            }
        }
        // Help wins over every later check, so "set --help" gives help instead of demanding
        // assignments.
        if (help) {
            request.command = Command::Help;
            return parsed;
        }
        // A script whose command went missing must not pass for one that succeeded.
        if (!commandSeen)
            return fail(parsed, QStringLiteral("не указана команда"));
        // usageError stays empty when check passes.
        parsed.usageError = check(request, positional);
        return parsed;
    }

private:
    static bool commandOf(const QString& argument, Command& command) {
        for (const auto& [value, name] : Commands)
            if (same(argument, name)) {
                command = value;
                return true;
            }
        return false;
    }

    // Returns the same object so a caller can end run with a single return; fields filled so far
    // stay in it.
    static ParsedArguments& fail(ParsedArguments& parsed, const QString& why) {
        parsed.usageError = why;
        return parsed;
    }

    // Option mismatches are tested before the command's own arguments, and the first failing rule
    // gives the only message. On success it also fills file, recordId or assignments from the
    // positionals.
    QString check(CliRequest& request, const QStringList& positional) const {
        const QString name = CommandName(request.command);
        if (outputGiven_ && request.command != Command::Read)
            return QStringLiteral("параметр -o относится только к команде read");
        if (outputGiven_ && request.output.isEmpty())
            return QStringLiteral("пустое имя файла после -o");
        if (request.dryRun && request.command != Command::Load && request.command != Command::Default &&
            request.command != Command::Set && request.command != Command::Restore)
            return QStringLiteral(
                "параметр --dry-run относится только к командам load, default, set и restore");
        if (!request.verify && request.command != Command::Load && request.command != Command::Default &&
            request.command != Command::Set && request.command != Command::Restore)
            return QStringLiteral(
                "параметр --no-verify относится только к командам load, default, set и restore");
        if (request.list && request.command != Command::Set)
            return QStringLiteral("параметр --list относится только к команде set");
        // With --list, set takes no assignment, so "set --list Baud=1" is refused.
        if (request.list && !positional.isEmpty())
            return QStringLiteral("set --list не принимает аргумент \"%1\"").arg(positional.first());
        if (const QString why = CheckStationOptions(request, positional); !why.isEmpty())
            return why;
        if (!historyOption_.isEmpty() && request.command != Command::History)
            return QStringLiteral("параметр %1 относится только к команде history").arg(historyOption_);
        if (request.csv && request.json)
            return QStringLiteral("параметры --csv и --json исключают друг друга");

        switch (request.command) {
        case Command::Help:
        case Command::Info:
        case Command::Read:
        case Command::Default:
        case Command::History:
            if (!positional.isEmpty())
                return QStringLiteral("команда %1 не принимает аргумент \"%2\"")
                    .arg(name, positional.first());
            return QString();
        case Command::Load:
        case Command::Flash:
            if (positional.isEmpty())
                return request.command == Command::Load
                           ? QStringLiteral("команде load нужен файл конфигурации")
                           : QStringLiteral("команде flash нужен файл прошивки");
            // A second file is refused rather than ignored: "load a.conf b.conf" is reported with
            // b.conf.
            if (positional.size() > 1)
                return QStringLiteral("команда %1 принимает один файл, лишний аргумент \"%2\"")
                    .arg(name, positional[1]);
            // The name is stored as given, untrimmed; only an all-blank one is refused.
            if (positional.first().trimmed().isEmpty())
                return QStringLiteral("пустое имя файла");
            request.file = positional.first();
            return QString();
        case Command::Set:
            return request.list ? QString() : assignments(request, positional);
        case Command::Line:
            // line reads positionals as assignments only when its --set was given.
            return request.station.setGiven ? assignments(request, positional) : QString();
        case Command::Restore: {
            // Requires exactly one positive whole number: "restore 12" sets recordId to 12, while
            // "restore 0", "restore x" or two numbers are refused.
            if (positional.size() != 1)
                return QStringLiteral("команде restore нужен один номер записи журнала операций");
            bool number = false;
            request.recordId = positional.first().toLongLong(&number);
            if (!number || request.recordId <= 0)
                return QStringLiteral("\"%1\" не номер записи журнала операций").arg(positional.first());
            return QString();
        }
        }
        return QString();
    }

    // Each argument is split at its first '=': the name is trimmed and the value kept exactly. So
    // "A=b=c" gives A and "b=c", "A=" gives an empty value, and "=5" or a word without '=' is
    // refused.
    static QString assignments(CliRequest& request, const QStringList& positional) {
        if (positional.isEmpty())
            return QStringLiteral("команде set нужен хотя бы один параметр ИМЯ=ЗНАЧЕНИЕ");
        for (const QString& argument : positional) {
            const qsizetype equals = argument.indexOf(u'=');
            const QString name = argument.left(equals).trimmed();
            if (equals < 0 || name.isEmpty())
                return QStringLiteral("\"%1\" не имеет вида ИМЯ=ЗНАЧЕНИЕ").arg(argument);
            // Names that differ only in ASCII case count as the same name, so "baud=1 BAUD=2" is
            // refused.
            for (const auto& [given, value] : request.assignments)
                if (EqualsIgnoringAsciiCase(given, name))
                    return QStringLiteral("параметр %1 указан дважды").arg(name);
            request.assignments.emplace_back(name, argument.mid(equals + 1));
        }
        return QString();
    }

    // Holds a reference, so the list must outlive the Parser; ParseCliArguments uses it within one
    // expression.
    const QStringList& arguments_;
    bool outputGiven_ = false;
    // The last option that only the history command takes.
    QString historyOption_;
};
} // namespace

// An empty usageError means either the pass and check both succeeded or help was asked.
ParsedArguments ParseCliArguments(const QStringList& arguments) {
    return Parser(arguments).run();
}

// Reverse lookup in Commands; it returns an empty string for a value not in the table.
QString CommandName(CliRequest::Command command) {
    for (const auto& [value, name] : Commands)
        if (value == command)
            return QLatin1String(name);
    return QString();
}

QString CliHelpText() {
    // %1: the settable values.
    const QString text = QStringLiteral(
        "kavroqr-cli: настройка и обновление считывателей Kavro-QR без окна.\n"
        "\n"
        "Использование: kavroqr-cli [--json] КОМАНДА [АРГУМЕНТЫ]\n"
        "\n"
        "Команды:\n"
        "  info                     подключиться и показать производителя, прошивку, модель,\n"
        "                           формат карт и все значения четырёх блоков параметров\n"
        "  read [-o ФАЙЛ]           конфигурация считывателя в виде текста файла конфигурации\n"
        "                           (в стандартный вывод или в ФАЙЛ, файл заменяется целиком)\n"
        "  load ФАЙЛ [--dry-run]    записать файл конфигурации в считыватель\n"
        "  default [--dry-run]      записать конфигурацию по умолчанию для формата карт считывателя\n"
        "  set ИМЯ=ЗНАЧЕНИЕ ... [--dry-run]\n"
        "                           изменить отдельные параметры (имена как в файле конфигурации\n"
        "                           и на страницах, см. ниже); значение вне диапазона или списка\n"
        "                           отклоняется до записи\n"
        "  set --list               изменяемые параметры и их допустимые значения\n"
        "  flash ОБРАЗ              обновить прошивку из файла *.bin\n"
        "  line ДЕЙСТВИЯ [ПРОВЕРКИ] [--count N]\n"
        "                           линия: считыватели один за другим; для каждого ждёт подключения,\n"
        "                           проверяет, обновляет, настраивает, проверяет запись и выводит\n"
        "                           строку PASS или FAIL, затем ждёт, пока считыватель снимут.\n"
        "                           Ctrl+C между считывателями завершает работу с итогом\n"
        "    --load ФАЙЛ            записать файл конфигурации\n"
        "    --default              записать конфигурацию по умолчанию\n"
        "    --set ИМЯ=ЗНАЧЕНИЕ ... изменить отдельные параметры\n"
        "    --flash ОБРАЗ --firmware ИМЯ\n"
        "                           обновить прошивку, если считыватель сообщает другую; после\n"
        "                           обновления он должен сообщить ИМЯ\n"
        "    --count N              остановиться после N считывателей\n"
        "  help                     эта справка\n"
        "\n"
        "Параметры:\n"
        "  --json                   один объект JSON в стандартном выводе\n"
        "  --dry-run                показать изменения и ничего не записывать\n"
        "  --no-verify              не считывать записанное обратно для проверки (load, default,\n"
        "                           set, restore); без него каждое записанное значение сверяется\n"
        "  -o, --output ФАЙЛ        куда сохранить конфигурацию (read)\n"
        "  --expect-model МОДЕЛЬ    (load, default, set, restore, flash, line) только считыватель этой "
        "модели:\n"
        "                           VE, VM, HE, HM, VKE, VKM, HKE, HKM или Kavro-QR-VKE\n"
        "  --expect-family E|M      только считыватель с картами EM-Marine (E) или Mifare (M)\n"
        "  --force                  (load, line --load) записать файл *_KavroQRVE.conf или\n"
        "                           *_KavroQRVM.conf и в считыватель другого формата карт\n"
        "  -h, --help               эта справка\n"
        "\n"
        "Изменяемые параметры (ИМЯ: допустимые значения; значение списка можно указать и его\n"
        "текстом, например Baud=9600):\n"
        "%1"
        "\n"
        "Изменения выводятся строками \"имя: было -> стало\", у значения списка в скобках его\n"
        "текст: \"Baud: 0 (115200) -> 4 (9600)\". Ошибки выводятся в стандартный поток\n"
        "ошибок. Программа ничего не спрашивает и не ждёт ввода.\n"
        "\n"
        "Коды завершения:\n"
        "  0  успешно\n"
        "  1  непредвиденная ошибка программы\n"
        "  2  неверные аргументы (в том числе нет команды, недопустимое значение в set или\n"
        "     параметр, которого у подключённого считывателя нет)\n"
        "  3  файл конфигурации, архив по умолчанию или файл прошивки нельзя использовать,\n"
        "     или не удалось записать вывод (файл read -o или стандартный вывод)\n"
        "  4  считыватель не отвечает, не поддерживается, ждёт обновления прошивки или не той\n"
        "     модели или формата карт (--expect-model, --expect-family)\n"
        "  5  операция со считывателем не удалась (в том числе прерванное обновление или\n"
        "     записанное значение, которое считыватель при проверке вернул другим);\n"
        "     line: хотя бы один считыватель не прошёл\n"
        "  6  запущена другая копия KavroQR или kavroqr-cli этого пользователя\n"
        "\n"
        "Библиотека связи: KAVROQR_LINK_LIBRARY, иначе libQrlib.so в папке программы.\n");
    // The settable list is built at each call, so the help follows SettableValues with no separate
    // copy to keep up.
    return text.arg(SettableListText());
}

// Writes one line per settable value in SettableValues' order: two spaces, the name, a colon and
// the AcceptedValues text.
QString SettableListText() {
    QString text;
    for (const ReaderValue* value : SettableValues())
        text += QStringLiteral("  %1: %2\n").arg(QLatin1String(value->name), AcceptedValues(*value));
    return text;
}
