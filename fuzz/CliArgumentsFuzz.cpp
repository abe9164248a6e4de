// kavroqr-cli's arguments from scripts: any arguments give a request or a usage error without
// crashing; a command or value name matches only its own spelling up to the case of ASCII
// letters; and a value set accepts is one the value's page offers.
#include "FuzzSupport.h"
#include "cli/CliArguments.h"
#include "config/ReaderCatalogue.h"

#include <algorithm>

namespace {
// The ASCII letters folded and nothing else, done here afresh rather than with the program's own.
bool sameUpToAsciiCase(const QString& typed, const char* name) {
    const QByteArray own(name);
    if (typed.size() != own.size())
        return false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const char16_t a = typed[i].unicode();
        const char16_t b = char16_t(own[i]);
        const auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    const QStringList arguments = fuzz::arguments(data, size);
    const ParsedArguments parsed = ParseCliArguments(arguments);
    if (!parsed.usageError.isEmpty())
        return 0;
    const CliRequest& request = parsed.request;
    if (request.command != CliRequest::Command::Help)
        FUZZ_CHECK(std::any_of(arguments.begin(), arguments.end(), [&](const QString& argument) {
            return sameUpToAsciiCase(argument, CommandName(request.command).toLatin1().constData());
        }));
    for (const auto& [name, text] : request.assignments) {
        const ReaderValue* value = FindSettableValue(name);
        if (!value)
            continue;
        FUZZ_CHECK(sameUpToAsciiCase(name, value->name));
        QString refusal;
        const std::optional<int> number = ParseSettableValue(*value, text, refusal);
        FUZZ_CHECK(number.has_value() == refusal.isEmpty());
        if (!number)
            continue;
        const std::vector<ShownItem> offered = OfferedItems(*value);
        FUZZ_CHECK(std::any_of(offered.begin(), offered.end(),
                               [&](const ShownItem& item) { return item.value == *number; }));
    }
    return 0;
}
