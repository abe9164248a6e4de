// The fault soak: random operations of the program's core against the in-process virtual reader
// while faults are injected at random, checking after every step that
// - a failed operation never reports success (no injected fault on its way, no refused length);
// - the bytes of a block the program does not own never change, nor does a block's length;
// - a successful write leaves the reader holding what the record says, and the reader context's
//   main record equals what the reader holds after every read and write;
// - a successful flash left a verified image running, a failed one never reports success.
// Sanitizers watch for crashes and leaks. Seeded and reproducible:
//     kavroqr_soak [operations] [seed]
#include "BlockOwnership.h"
#include "FirmwareImage.h"
#include "VirtualReader.h"
#include "base/AppError.h"
#include "base/AppPaths.h"
#include "config/ConfigurationFile.h"
#include "config/ConfigurationText.h"
#include "config/DefaultConfArchive.h"
#include "config/QRReader.h"
#include "context/ConfigurationPlan.h"
#include "context/ReaderContext.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ScriptedDialogs.h"
#include "firmware/FirmwareUpdate.h"
#include "reader/BlockOperations.h"
#include "reader/CardBlock.h"
#include "reader/ConnectionBlock.h"
#include "reader/DeviceBlock.h"
#include "reader/QRBlock.h"
#include "support/ContextProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

// The four configuration blocks checked after every step. injectFaults also targets code 18, which
// is not checked here.
constexpr std::uint8_t BlockCodes[] = {128, 129, 130, 131};
const QString MakerMark = QStringLiteral("QUARN");

// Thrown by check and caught only in main, which prints what together with the replay command.
struct Broken {
    std::string what;
};

void check(bool condition, const std::string& what) {
    if (!condition)
        throw Broken{what};
}

// Asks the block's own decoder whether an answer of this length is accepted. Any code other than
// 131, 129 or 130 is judged by the card block's rule.
bool acceptsLength(std::uint8_t code, std::int32_t length) {
    switch (code) {
    case 131:
        return DeviceBlock::AcceptsLength(length);
    case 129:
        return ConnectionBlock::AcceptsLength(length);
    case 130:
        return QRBlock::AcceptsLength(length);
    default:
        return CardBlock::AcceptsLength(length);
    }
}

// A flash host that records and never waits.
class QuickHost : public FirmwareUpdateHost {
public:
    // Receives each percentage the flash reports. flash uses it to pull the cable at a chosen
    // percentage.
    std::function<void(int)> onProgress;
    void clearLog() override { lines_.clear(); }
    void addLogLine(const QString& text, bool) override { lines_.push_back(text); }
    QString lastLogLine() const override { return lines_.empty() ? QString() : lines_.back(); }
    void setProgress(int percent) override {
        if (onProgress)
            onProgress(percent);
    }
    // Each call advances the fake clock by 7 while sleep returns at once, so a timeout measured in
    // ticks expires after a bounded number of calls.
    std::uint32_t tickCount() override { return ticks_ += 7; }
    void sleep(int) override {}
    void processEvents() override {}

private:
    QStringList lines_;
    std::uint32_t ticks_ = 0;
};

class Soak {
public:
    // The dialogs are installed globally so no real window opens, and the shared reader is reset
    // so a seed starts from the same state. Member initialisers run before this body, so context_
    // already exists by then.
    Soak(unsigned seed, const QString& folder) : random_(seed), folder_(folder) {
        Dialogs::install(&dialogs_);
        sim::reader().reset();
    }
    ~Soak() { Dialogs::install(nullptr); }

    // One random operation under random faults; throws Broken when an invariant breaks.
    std::string step() {
        dialogs_.clearRecords();
        injectFaults();
        // auto drops the reference, so this is a copy of every block. after, below, is the live
        // map after the operation.
        const auto before = sim::reader().blocks;
        const std::string name = runOperation();
        const auto& after = sim::reader().blocks;
        for (std::uint8_t code : BlockCodes) {
            check(after.at(code).size() == before.at(code).size(),
                  "block " + std::to_string(code) + " changed length");
            check(ownership::keepsUnowned(code, before.at(code), after.at(code)),
                  "block " + std::to_string(code) + " lost a byte the program does not own");
        }
        // Faults are cleared after the checks so none carries into the next step.
        clearFaults();
        return name;
    }

    // Counts per operation name, plus a "maker mark" entry that flash fills in.
    std::map<std::string, std::pair<int, int>> outcomes; // name: successes, failures

private:
    // Returns 0 to count - 1 inclusive, so count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    void injectFaults() {
        sim::VirtualReader& reader = sim::reader();
        // Only about 35% of steps get faults; the rest run on a clean reader.
        if (!chance(35))
            return;
        // One or two faults per faulted step.
        for (int n = 1 + pick(2); n > 0; --n) {
            static const std::uint8_t codes[] = {18, 128, 129, 130, 131};
            static const std::int32_t lengths[] = {-1, 0,  5,  11, 12, 13, 14,  30, 31,
                                                   32, 33, 48, 49, 50, 60, 254, 300};
            static const std::int32_t statuses[] = {-13, -1, 1, 2, 5, 7};
            // The status case uses both directions of the key. The length cases always use
            // direction 0, the only direction on which metFault judges them.
            const std::pair<std::uint8_t, std::uint8_t> key{codes[pick(5)], std::uint8_t(pick(2))};
            switch (pick(7)) {
            case 0:
            case 1:
                reader.faults[key].status = statuses[pick(6)];
                break;
            case 2:
            case 3: {
                // A length the block accepts but that is not the block's own would be a reader
                // that lies about its block; the program cannot tell, so it is not injected.
                const std::int32_t length = lengths[pick(17)];
                // Example for code 130: a length that QRBlock accepts but that differs from the
                // stored block's size is skipped. A refused length, or exactly the block's size,
                // is injected. A code without a block is always injected.
                const bool block = reader.blocks.count(key.first) != 0;
                if (!block || !acceptsLength(key.first, length) ||
                    length == reader.blocks.at(key.first).size())
                    reader.faults[{key.first, 0}].answerLength = length;
                break;
            }
            case 4:
                reader.faults[{key.first, 0}].leavesLengthUnset = true;
                break;
            case 5:
                // The link stays closed until clearFaults. Meanwhile runOperation picks connect
                // half the time.
                reader.linkOpens = false;
                break;
            default:
                // A status for the boot step with index 0 to 5.
                reader.bootFaults[sim::BootStep(pick(6))] = statuses[pick(6)];
            }
        }
    }

    void clearFaults() {
        sim::VirtualReader& reader = sim::reader();
        reader.faults.clear();
        reader.bootFaults.clear();
        reader.linkOpens = true;
        // Reset here because flash may set it false for one step.
        reader.unplugsForUpdate = true;
    }

    // Whether a transfer of this operation met a fault that must make it fail.
    bool metFault(std::size_t firstFrame) const {
        const sim::VirtualReader& reader = sim::reader();
        // Only frames recorded since the operation began are examined, each looked up by its code
        // and direction.
        for (std::size_t i = firstFrame; i < reader.frames.size(); ++i) {
            const sim::Frame& f = reader.frames[i];
            const auto fault = reader.faults.find({f.code, f.direction});
            if (fault == reader.faults.end())
                continue;
            // Any nonzero injected status counts as a fault in either direction. A status of zero
            // does not.
            if (fault->second.status && *fault->second.status != 0)
                return true;
            // A length fault counts only on a block answer, and only when the length is unset or
            // refused by the block.
            const bool block = f.code >= 128 && f.code <= 131 && f.direction == 0;
            if (block &&
                (fault->second.leavesLengthUnset ||
                 (fault->second.answerLength && !acceptsLength(f.code, *fault->second.answerLength))))
                return true;
        }
        return false;
    }

    // Every numeric property gets 0 to 255, then some fields get their own ranges. Keys are hex
    // strings of 0 to 13, 0 to 33 and 0 to 4 digits, so empty and odd lengths occur.
    TQRReader randomRecord() {
        TQRReader r;
        for (const ReaderValue* p : ConfigurationProperties())
            if (!p->isText())
                p->setNumber(r, pick(256));
        r.FRSAddress = pick(256);
        r.FMFCardBlockNumber = pick(64);
        r.FMFOffsetWithinCardBlock = pick(16);
        r.FCPUCardEFID = pick(65536);
        const auto hex = [this](int digits) {
            QString text;
            for (int i = 0; i < digits; ++i)
                text += QChar(u"0123456789ABCDEFabcdef"[pick(22)]);
            return text;
        };
        r.FMFCardSecretKey = hex(pick(14));
        r.FCPUUserKey = hex(pick(34));
        r.FCPUCardDFID = hex(pick(5));
        if (chance(5))
            r.FCPUUserKey += QStringLiteral("ZZ"); // not hexadecimal: nothing may be sent
        // Half the records carry the maker mark as product key; the other half leave it empty.
        r.FProductKey = chance(50) ? MakerMark : QString();
        return r;
    }

    // The reader holds what the record says: patching its block with the record changes nothing.
    void expectHolds(std::uint8_t code, const TQRReader& record, bool simple) {
        // Only a copy is patched. If patching changes any byte, the reader did not hold what the
        // record says.
        QByteArray block = sim::reader().blocks.at(code);
        const QByteArray held = block;
        std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(block.data()),
                                      std::size_t(block.size()));
        switch (code) {
        case 131:
            // simple selects the patch that touches only the simple page's bytes. The QR block has
            // a single patch.
            simple ? DeviceBlock::PatchSimple(record, bytes) : DeviceBlock::Patch(record, bytes);
            break;
        case 129:
            simple ? ConnectionBlock::PatchSimple(record, bytes) : ConnectionBlock::Patch(record, bytes);
            break;
        case 130:
            QRBlock::Patch(record, bytes);
            break;
        default:
            simple ? CardBlock::PatchSimple(record, bytes) : CardBlock::Patch(record, bytes);
        }
        check(block == held,
              "the reader does not hold what block " + std::to_string(code) + " was written with");
    }

    // Runs a reporting operation: success must mean no fault on its way.
    bool reported(const std::string& name, const std::function<bool()>& operation) {
        // The frame count here marks where this operation's transfers start, for metFault.
        const std::size_t first = sim::reader().frames.size();
        bool ok = false;
        try {
            ok = operation();
        } catch (const EConvertError&) {
            // A conversion error is accepted only if nothing was sent; the operation then counts
            // as a failure, since ok stays false.
            check(sim::reader().frames.size() == first,
                  name + ": a conversion error after something was sent");
        }
        // Failing is always allowed; only a success after a fault breaks the invariant.
        check(!ok || !metFault(first), name + " reported success through an injected fault");
        auto& [successes, failures] = outcomes[name];
        ++(ok ? successes : failures);
        return ok;
    }

    using Group = BlockGroup;

    // The main record equals what the reader holds: reading the four blocks again (without
    // faults) into a copy of it changes nothing.
    void expectMainRecordHeld(const std::string& after) {
        const TQRReader* main = context_.QRReader();
        // Without a main record and a connection there is nothing to compare.
        if (!main || !context_.Connected())
            return;
        // Clearing first keeps the read-back from meeting an injected fault. The faults then stay
        // cleared for the rest of the step.
        clearFaults();
        BlockOperations& blocks = ContextProbe::blocks(context_);
        // A copy of the main record, so fields the blocks do not carry already match and only
        // block values can differ.
        TQRReader held = *main;
        check(blocks.ReadDeviceParams(&held).ok() && blocks.ReadConnectionParams(&held).ok() &&
                  blocks.ReadQRParams(&held).ok() && blocks.ReadCardParams(&held).ok(),
              "the blocks do not read back after " + after);
        std::string differences;
        // Each differing property is printed as old->new for the report.
        for (const ReaderValue* value : ConfigurationChanges(*main, held))
            differences += " " + std::string(value->name) + " " + PrintedValue(*value, *main).toStdString() +
                           "->" + PrintedValue(*value, held).toStdString();
        check(differences.empty(),
              "the main record differs from the reader after " + after + ":" + differences);
    }

    // The blocks a group's write sends, and whether it sends only the simple page's bytes.
    static std::vector<std::uint8_t> codesOf(Group group) {
        // Simple sends three blocks and never the QR block, 130.
        switch (group) {
        case Group::Device:
            return {131};
        case Group::Wiegand:
            return {129};
        case Group::QR:
            return {130};
        case Group::Card:
            return {128};
        case Group::Simple:
            return {129, 128, 131};
        // Reached by All.
        default:
            return {131, 129, 130, 128};
        }
    }

    void write(const std::string& name, Group group, const TQRReader& values) {
        // The reader's content is checked only after a success. The main record is checked after
        // every write, failed or not.
        if (reported(name, [&] { return context_.Write(group, values).ok(); }))
            for (std::uint8_t code : codesOf(group))
                expectHolds(code, values, group == Group::Simple);
        expectMainRecordHeld(name);
    }

    std::string runOperation() {
        // A closed link is a fault of its own; connecting again keeps the other operations busy.
        switch (!sim::reader().linkOpen && chance(50) ? 0 : pick(11)) {
        case 0:
            reported("connect", [this] { return context_.Connect().ok(); });
            expectMainRecordHeld("connect");
            return "connect";
        case 1:
            context_.Disconnect();
            return "disconnect";
        case 2: {
            static const Group groups[] = {Group::Simple, Group::Device, Group::Wiegand,
                                           Group::QR,     Group::Card,   Group::All};
            reported("read", [&] { return context_.Read(groups[pick(6)]).ok(); });
            expectMainRecordHeld("read");
            return "read";
        }
        case 3:
        case 4: {
            static const Group groups[] = {Group::Device, Group::Wiegand, Group::QR, Group::Card};
            write("write", groups[pick(4)], randomRecord());
            return "write";
        }
        case 5:
            write("write all", Group::All, randomRecord());
            return "write all";
        case 6:
            write("write simple", Group::Simple, randomRecord());
            return "write simple";
        case 7:
            loadConfiguration();
            return "load file";
        case 8:
            loadDefault();
            return "load default";
        default:
            flash();
            return "flash";
        }
    }

    // Export, store, read back and plan over the main record, then write it all.
    void loadConfiguration() {
        if (!context_.QRReader())
            return;
        QString text;
        // Exporting a random record must always succeed, even one whose user key is not
        // hexadecimal.
        check(randomRecord().ExportConfiguration(text), "export failed");
        if (chance(10))
            text.chop(1 + pick(5)); // a damaged file
        ConfigurationPlan plan;
        const QString stored = ConfigurationFileText(ConfigurationTextToBytes(text), "soak.conf");
        // The file text goes through bytes and ConfigurationFileText, as a stored file would.
        if (!PlanConfigurationText(*context_.QRReader(), stored, plan)) {
            // A refusal is allowed only for a text under three characters or one that no longer
            // ends in '}'. A longer text still ending in '}' must import.
            check(text.size() < 3 || !text.endsWith(u'}'), "a whole exported text did not import");
            return;
        }
        write("load file", Group::All, plan.proposed);
    }

    void loadDefault() {
        if (!context_.QRReader())
            return;
        QString text;
        // The shipped archive must always read and import; failure of either breaks the soak.
        check(ReadDefaultConfArchive(QStringLiteral(KAVROQR_SOAK_DEFAULT_ARCHIVE),
                                     QString::fromLatin1(DefaultConfArchivePassword), text)
                  .ok(),
              "the shipped default archive did not read");
        ConfigurationPlan plan;
        check(PlanConfigurationText(*context_.QRReader(), text, plan), "the shipped default did not import");
        write("load default", Group::All, plan.proposed);
    }

    void flash() {
        sim::VirtualReader& reader = sim::reader();
        // Names run from 1.0.0 to 1.9.0.
        const QString name = QStringLiteral("Kavro-QR-VKE-1.%1.0").arg(pick(10));
        // 90% are named sample images of 1 to 3000 bytes, grown to fit the name. The rest are up
        // to 199 copies of one byte, which cannot hold the marker.
        const QByteArray image = chance(90) ? sim::firmware::makeSampleImage(name, 1 + pick(3000))
                                            : QByteArray(pick(200), char(pick(256)));
        const QString file = folder_ + QStringLiteral("/image.bin");
        QFile out(file);
        check(out.open(QIODevice::WriteOnly) && out.write(image) == image.size(),
              "the image was not written");
        out.close();
        // The reader answers after 0 to 3 polls once replugged.
        reader.replugPolls = pick(4);
        if (chance(5))
            reader.unplugsForUpdate = false;
        QuickHost host;
        // In 10% of flashes the cable is pulled at 5 to 94 percent; otherwise unplugAt is -1.
        const int unplugAt = chance(10) ? 5 + pick(90) : -1; // the cable pulled mid-flash
        host.onProgress = [&](int percent) {
            // The pull only takes effect while the reader is in its bootloader.
            if (percent == unplugAt && reader.mode == sim::Mode::Bootloader)
                reader.mode = sim::Mode::Unplugged;
        };
        const std::size_t firstBootCall = reader.bootCalls.size();
        Outcome makerMark;
        // makerMark receives its own outcome for writing the maker mark, apart from the flash's.
        const bool ok = context_.Flash(context_.BeginOperation(), file, host, makerMark).ok();
        auto& [successes, failures] = outcomes["flash"];
        ++(ok ? successes : failures);
        if (ok) {
            check(reader.mode == sim::Mode::Application,
                  "a successful flash left the reader outside its application");
            check(reader.image == image, "a successful flash did not write the image");
            // Except for USBHidInitCommunicate and GetSumCheck, every boot call since the flash
            // began must have returned 0 for a success to stand.
            for (std::size_t i = firstBootCall; i < reader.bootCalls.size(); ++i)
                if (reader.bootCalls[i].function != QLatin1String("USBHidInitCommunicate") &&
                    reader.bootCalls[i].function != QLatin1String("GetSumCheck"))
                    check(reader.bootCalls[i].result == 0,
                          "a flash reported success after a failed bootloader call");
            // Only an image that carries a name is compared with the reader's firmware name.
            if (const auto carried = sim::firmware::imageFirmwareName(image))
                check(reader.firmwareName == *carried, "the flashed image's name is not the reader's");
            // The maker mark went in right after the switch, without opening the link again.
            auto& [marked, unmarked] = outcomes["maker mark"];
            ++(makerMark.ok() ? marked : unmarked);
            if (makerMark.ok())
                check(reader.blocks.at(131).mid(5, 6) == QByteArray("QUARN\0", 6),
                      "the maker mark was not written");
        }
        // The reader left its application: the window disconnects after an update either way.
        context_.Disconnect();
    }

    std::mt19937 random_;
    QString folder_;
    ScriptedDialogs dialogs_;
    ReaderContext context_{std::make_unique<ReaderLink>(sim::linkFunctions())};
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Defaults are 10000 operations and seed 1. A non-numeric argument parses as 0, which gives
    // zero operations or seed 0.
    const long operations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    QTemporaryDir folder;
    // Files the program writes under its own folder land in the temporary folder, which is removed
    // when main returns.
    AppPaths::setProgramDir(folder.path());
    Soak soak(seed, folder.path());
    long done = 0;
    std::string name;
    try {
        // done counts finished steps. On a throw, done + 1 is the failing step, and rerunning with
        // that count and the same seed repeats every random choice up to it.
        for (; done < operations; ++done)
            name = soak.step();
    } catch (const Broken& broken) {
        std::fprintf(stderr, "soak: seed %u, operation %ld: %s\nreplay: kavroqr_soak %ld %u\n", seed,
                     done + 1, broken.what.c_str(), done + 1, seed);
        return 1;
    }
    std::printf("soak: %ld operations, seed %u, no invariant broken\n", done, seed);
    for (const auto& [what, counts] : soak.outcomes)
        std::printf("  %-14s %6d succeeded %6d failed\n", what.c_str(), counts.first, counts.second);
    return 0;
}
