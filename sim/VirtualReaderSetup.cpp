// How the virtual reader is set up from outside: the environment, the fault list and the state
// file that keeps its settings between runs.
#include "VirtualReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdio>

namespace sim {
namespace {
// Written as "format" by saveState. loadState rejects a file whose value differs, so changing the
// saved layout means raising this number.
constexpr int StateFormat = 1;

// Pairs a bootloader step with the two names a fault list may use for it: a short one and the
// function's own.
struct BootStepName {
    BootStep step;
    const char* shortName;
    const char* function;
};
// Six steps. There is none for GetSumCheck, so a fault item such as "sum=1" is rejected even
// though "sum" is a valid round-trip name.
constexpr BootStepName BootStepNames[] = {
    {BootStep::Hid, "hid", "USBHidInitCommunicate"}, {BootStep::Version, "version", "GetBootladerVersion"},
    {BootStep::Erase, "erase", "EarseFlashApp"},     {BootStep::Write, "write", "WriteFlash"},
    {BootStep::Check, "check", "CheckBootloader"},   {BootStep::Switch, "switch", "SwitchApp"},
};

// Scans the table for a short or function name equal to the text, ignoring case. It returns
// nullopt when none matches, which makes applyFaults reject the item.
std::optional<BootStep> bootStepNamed(const QString& name) {
    for (const BootStepName& entry : BootStepNames)
        if (name.compare(QLatin1String(entry.shortName), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String(entry.function), Qt::CaseInsensitive) == 0)
            return entry.step;
    return std::nullopt;
}

struct LinkCallName {
    LinkCall call;
    const char* shortName;
    const char* function;
};
constexpr LinkCallName LinkCallNames[] = {
    {LinkCall::DeviceInitCommunicate, "init", "DeviceInitCommunicate"},
    {LinkCall::DeviceExitCommunicate, "exit", "DeviceExitCommunicate"},
    {LinkCall::ReaderTransfer, "transfer", "ReaderTransfer"},
    {LinkCall::USBHidInitCommunicate, "hid", "USBHidInitCommunicate"},
    {LinkCall::GetBootladerVersion, "version", "GetBootladerVersion"},
    {LinkCall::EarseFlashApp, "erase", "EarseFlashApp"},
    {LinkCall::WriteFlash, "write", "WriteFlash"},
    {LinkCall::GetSumCheck, "sum", "GetSumCheck"},
    {LinkCall::CheckBootloader, "check", "CheckBootloader"},
    {LinkCall::SwitchApp, "switch", "SwitchApp"},
};
// The build fails whenever the table's length differs from LinkCallCount.
static_assert(std::size(LinkCallNames) == LinkCallCount);

// "250", "250us" or "2ms"; at most a minute, so that a typing error cannot hang a test run.
std::optional<std::chrono::microseconds> toRoundTrip(const QString& text) {
    // Accepts one to eight digits, optional blanks, then an optional unit in any case. A sign, a
    // fraction or another unit fails the match. Eight digits keep the product inside qint64 even
    // in milliseconds.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,8})\\s*(us|ms)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // A missing unit means microseconds: "250" gives 250, and "2ms" or "2 MS" give 2 × 1000 =
    // 2000.
    const qint64 value =
        match.captured(1).toLongLong() *
        (match.captured(2).compare(QLatin1String("ms"), Qt::CaseInsensitive) == 0 ? 1000 : 1);
    // "60000ms" gives exactly 60,000,000 and passes; "60001ms" is rejected.
    if (value > 60'000'000)
        return std::nullopt;
    return std::chrono::microseconds(value);
}

// Takes decimal text within the signed 32-bit range, with blanks around it allowed. "-1" passes;
// "2147483648" and "12x" give nullopt.
std::optional<std::int32_t> toInt32(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

// The items of a list separated by commas or semicolons. Without a pattern: the library reads
// its (mostly empty) lists at every start of the program that loads it.
QStringList items(QString list) {
    // Semicolons become commas first, so "a;b,c" gives three items. Empty items between doubled
    // separators are dropped, and the callers trim the rest.
    return list.replace(';', ',').split(',', Qt::SkipEmptyParts);
}

void warn(const QString& text) {
    std::fprintf(stderr, "virtual reader: %s\n", qPrintable(text));
}
} // namespace

// Reads the settings in a fixed order. A bad value only costs a warning and leaves the setting it
// aimed at unchanged.
void VirtualReader::configureFromEnvironment() {
    const QString model = qEnvironmentVariable("KAVROQR_SIM_MODEL");
    if (!model.isEmpty() && !setModel(model))
        warn(QStringLiteral("unknown model \"%1\", the default model is used").arg(model));

    // The state file is applied after setModel, so its saved firmware name, blocks and bootloader
    // flag come last. A path whose file does not exist yet is still kept, so saveState can create
    // it.
    statePath = qEnvironmentVariable("KAVROQR_SIM_STATE");
    if (!statePath.isEmpty() && QFile::exists(statePath) && !loadState())
        warn(QStringLiteral("state file \"%1\" is unreadable, the defaults are used").arg(statePath));

    // An empty variable means unset. Anything that is not a whole number from 0 up, such as "-3"
    // or "5x", is reported and leaves the field unchanged; "0" is accepted.
    const auto setCount = [](const char* name, int& target) {
        const QString text = qEnvironmentVariable(name);
        if (text.isEmpty())
            return;
        const auto value = toInt32(text);
        if (value && *value >= 0)
            target = *value;
        else
            warn(QStringLiteral("%1=\"%2\" is not a count, ignored").arg(QLatin1String(name), text));
    };
    setCount("KAVROQR_SIM_REPLUG_POLLS", replugPolls);
    setCount("KAVROQR_SIM_REPLUG_MS", replugMs);

    setCount("KAVROQR_SIM_ARRIVAL_POLLS", arrivalPolls);

    QStringList rejected;
    const QString baseFaults = qEnvironmentVariable("KAVROQR_SIM_FAULTS");
    // Items that parse are applied even when others are rejected; the warning lists only the
    // rejected ones.
    if (!applyFaults(baseFaults, &rejected))
        warn(QStringLiteral("KAVROQR_SIM_FAULTS: ignored \"%1\"")
                 .arg(rejected.join(QStringLiteral("\", \""))));

    // Read after the base faults because setLine stores them for every reader on the line.
    // Arriving also resets mode and erased, so with a line the bootloader flag from the state file
    // does not survive.
    const QString line = qEnvironmentVariable("KAVROQR_SIM_LINE");
    rejected.clear();
    if (!line.trimmed().isEmpty() && !setLine(line, baseFaults, &rejected))
        warn(QStringLiteral("KAVROQR_SIM_LINE: \"%1\" is not a reader, the line is ignored")
                 .arg(rejected.join(QStringLiteral("\", \""))));

    rejected.clear();
    if (!applyRoundTrips(qEnvironmentVariable("KAVROQR_SIM_ROUND_TRIPS"), &rejected))
        warn(QStringLiteral("KAVROQR_SIM_ROUND_TRIPS: ignored \"%1\"")
                 .arg(rejected.join(QStringLiteral("\", \""))));
}

// A line is readers separated by '|', each "<model>" or "<model>/<faults>", split at the first
// slash. Every item is checked before anything changes, and the first bad one returns false, so a
// rejected line leaves this reader as it was.
bool VirtualReader::setLine(const QString& line, const QString& baseFaults, QStringList* rejected) {
    std::deque<LineReader> readers;
    for (const QString& item : line.split(u'|')) {
        const qsizetype slash = item.indexOf(u'/');
        // Without a slash, left(-1) returns the whole item and the faults stay empty. The faults
        // are not trimmed here because applyFaults trims each item.
        LineReader reader{item.left(slash).trimmed(), slash < 0 ? QString() : item.mid(slash + 1)};
        // Faults are tried on a throwaway reader so that checking them cannot alter this one.
        VirtualReader probe;
        if (firmwareNameForModel(reader.model).isEmpty() || !probe.applyFaults(reader.faults)) {
            if (rejected)
                *rejected << item.trimmed();
            return false;
        }
        readers.push_back(reader);
    }
    // Kept so that arrive applies them again, beneath each later reader's own faults.
    lineFaults = baseFaults;
    onLine = true;
    arrivals = 0;
    // split always yields at least one item, so front exists. The remaining readers wait in line
    // order in nextReaders.
    const LineReader first = readers.front();
    readers.pop_front();
    nextReaders = std::move(readers);
    arrive(first);
    // arrive counted the first reader, so zeroing again makes arrivals count only the readers that
    // come after it.
    arrivals = 0;
    return true;
}

// Puts the next reader in place as if freshly plugged in: application mode, nothing erased,
// verified or staged, link closed, and per-arrival counters cleared.
void VirtualReader::arrive(const LineReader& next) {
    setModel(next.model);
    mode = Mode::Application;
    erased = false;
    verified = false;
    image.clear();
    linkOpen = false;
    // Both flags go back to true before the faults because applyFaults can only clear them;
    // otherwise one reader's "nolink" would carry over to the next.
    linkOpens = true;
    unplugsForUpdate = true;
    // Faults start empty; then the line's base faults and the reader's own are applied in that
    // order. For the same key the reader's status or length wins, while kept bytes from both add
    // up.
    faults.clear();
    bootFaults.clear();
    // The results are ignored; setLine checked each reader's faults before queuing it.
    applyFaults(lineFaults);
    applyFaults(next.faults);
    present = true;
    usedSinceArrival_ = false;
    transferSinceInit_ = false;
    absentPolls_ = 0;
    ++arrivals;
}

// Items, separated by commas or semicolons: <call>=<time>, the call by its function's name, its
// short name (init, exit, transfer, hid, version, erase, write, sum, check, switch) or "all"; the
// time in microseconds, or with the unit "us" or "ms".
bool VirtualReader::applyRoundTrips(const QString& list, QStringList* rejected) {
    // Returns false if any item is rejected, but still applies each one it can: "erase=2ms,foo=1"
    // sets EarseFlashApp to 2000 µs and rejects "foo=1".
    bool allParsed = true;
    for (const QString& raw : items(list)) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        const QString name = item.left(eq).trimmed();
        // An item with no '=', or with nothing before it, gets no time and is rejected.
        const auto time = eq > 0 ? toRoundTrip(item.mid(eq + 1)) : std::nullopt;
        bool parsed = false;
        // Every entry is visited, so "all=5" gives each of the ten calls 5 µs, while any other
        // name matches its own entry.
        for (const LinkCallName& entry : LinkCallNames) {
            if (time && (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 ||
                         name.compare(QLatin1String(entry.shortName), Qt::CaseInsensitive) == 0 ||
                         name.compare(QLatin1String(entry.function), Qt::CaseInsensitive) == 0)) {
                setRoundTrip(entry.call, *time);
                parsed = true;
            }
        }
        if (!parsed) {
            allParsed = false;
            if (rejected)
                *rejected << item;
        }
    }
    return allParsed;
}

// Items, separated by commas or semicolons:
//   <code>r=<status>, <code>w=<status>    transfer status for a command code and direction
//   <code>r:len=<n>, <code>w:len=<n>      reported answer length
//   <code>w:keep=<byte>                   a write is acknowledged, but the byte keeps its value
//   <step>=<status>                       bootloader step: hid, version, erase, write, check,
//                                         switch (or the function's own name)
//   nolink                                the link does not open
//   nounplug                              the reader never leaves its application for an update
bool VirtualReader::applyFaults(const QString& faultList, QStringList* rejected) {
    // Matches a code of one to three digits, r or w, an optional :len or :keep, then '=' and the
    // value, all in any case; "17W:LEN=4" matches.
    static const QRegularExpression transfer(QStringLiteral("^(\\d{1,3})([rw])(:len|:keep)?=(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    bool allParsed = true;
    for (const QString& raw : items(faultList)) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        bool parsed = false;
        // These two words only clear flags. Nothing in a fault list sets the flags back; arrive
        // does.
        if (item.compare(QLatin1String("nolink"), Qt::CaseInsensitive) == 0) {
            linkOpens = false;
            parsed = true;
        } else if (item.compare(QLatin1String("nounplug"), Qt::CaseInsensitive) == 0) {
            unplugsForUpdate = false;
            parsed = true;
        } else if (const auto match = transfer.match(item); match.hasMatch()) {
            const int code = match.captured(1).toInt();
            const auto value = toInt32(match.captured(4));
            // Write is direction 1 and read is 0; together with the code they key the fault map.
            const std::uint8_t direction = match.captured(2).toLower() == QLatin1String("w") ? 1 : 0;
            const QString option = match.captured(3).toLower();
            // Only a write has bytes to keep.
            const bool keep = option == QLatin1String(":keep");
            // Requires a code that fits a byte and an int32 value, and for :keep, a write with a
            // value from 0 up. So "300r=1" and "5r:keep=1" are rejected.
            if (code <= 255 && value && (!keep || (direction == 1 && *value >= 0))) {
                // operator[] creates an empty fault on first use, so one command can collect
                // status, length and kept bytes from several items.
                TransferFault& fault = faults[{std::uint8_t(code), direction}];
                if (keep)
                    fault.keptBytes.insert(*value);
                else
                    (option.isEmpty() ? fault.status : fault.answerLength) = *value;
                parsed = true;
            }
        } else if (const qsizetype eq = item.indexOf('='); eq > 0) {
            const auto step = bootStepNamed(item.left(eq).trimmed());
            const auto value = toInt32(item.mid(eq + 1));
            if (step && value) {
                bootFaults[*step] = *value;
                parsed = true;
            }
        }
        if (!parsed) {
            allParsed = false;
            if (rejected)
                *rejected << item;
        }
    }
    return allParsed;
}

// {"format":1,"firmwareName":"...","bootloader":false,"blocks":{"128":"<hex>",...}}
// "bootloader" is true while the application is erased: the reader then starts in its
// bootloader until an update completes.
bool VirtualReader::saveState() const {
    // Without a state file there is nothing to keep, and that counts as success.
    if (statePath.isEmpty())
        return true;
    QJsonObject blockObject;
    // Each block is stored under its decimal code, with its bytes as lowercase hex, which is the
    // form loadState checks.
    for (const auto& [code, bytes] : blocks)
        blockObject.insert(QString::number(code), QString::fromLatin1(bytes.toHex()));
    const QJsonObject state{{"format", StateFormat},
                            {"firmwareName", firmwareName},
                            {"bootloader", erased},
                            {"blocks", blockObject}};
    // QSaveFile writes to a temporary file and replaces the old one only at commit, so a failed
    // save leaves the previous state file in place.
    QSaveFile file(statePath);
    if (!file.open(QIODevice::WriteOnly)) {
        warn(QStringLiteral("cannot write the state file \"%1\"").arg(statePath));
        return false;
    }
    file.write(QJsonDocument(state).toJson());
    return file.commit();
}

bool VirtualReader::loadState() {
    // Returns false and changes nothing for an empty path, an unopenable file or one over 64 KiB,
    // or any value out of form.
    if (statePath.isEmpty())
        return false;
    QFile file(statePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject state = document.object();
    const QString name = state.value("firmwareName").toString();
    const QJsonObject blockObject = state.value("blocks").toObject();
    // Requires format equal to StateFormat, a nonblank name of at most 255 characters, bootloader
    // as a JSON boolean, and a nonempty blocks object.
    if (!document.isObject() || state.value("format").toInt() != StateFormat || name.trimmed().isEmpty() ||
        name.size() > 255 || !state.value("bootloader").isBool() || blockObject.isEmpty())
        return false;

    // Everything is checked before anything is taken, so a bad file changes nothing.
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{2}){1,253}$"));
    std::map<std::uint8_t, QByteArray> loaded;
    for (auto it = blockObject.begin(); it != blockObject.end(); ++it) {
        bool ok = false;
        const int code = it.key().toInt(&ok);
        const QString bytes = it.value().toString();
        // Each key must be a number from 128 to 131, and each value 1 to 253 bytes written as two
        // hex digits per byte; {"129":"0a0b"} gives block 129 two bytes.
        if (!ok || code < 128 || code > 131 || !hex.match(bytes).hasMatch())
            return false;
        loaded[std::uint8_t(code)] = QByteArray::fromHex(bytes.toLatin1());
    }
    firmwareName = name;
    // The loaded blocks are merged in, so block codes absent from the file keep their current
    // contents.
    for (auto& [code, bytes] : loaded)
        blocks[code] = bytes;
    erased = state.value("bootloader").toBool();
    // The reader starts in its bootloader exactly when the saved application was erased.
    mode = erased ? Mode::Bootloader : Mode::Application;
    return true;
}

} // namespace sim
