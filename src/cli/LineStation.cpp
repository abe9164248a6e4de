/*
 * Runs a production line that serves readers on the cable one after another. Input files are
 * checked once, the link is opened and wrapped in a ReaderAccess that verifies writes. Then, for
 * each reader, the station waits until it answers, serves it, prints one line and waits until it
 * is taken off. Serving connects, applies the guards, flashes when the reported firmware differs
 * from the expected one, and then runs load or default and set. Each of those steps runs through
 * its own CliReport and RunHistory, so each operation is recorded while the main report gets one
 * line per reader. The passed and failed counts build up across readers and decide the exit
 * status.
 */
#include "cli/LineStation.h"

#include "base/AppPaths.h"
#include "base/Files.h"
#include "base/ScopeExit.h"
#include "cli/CliCommands.h"
#include "cli/CliReport.h"
#include "cli/ReaderGuards.h"
#include "cli/RunHistory.h"
#include "config/ConfigFileFamily.h"
#include "reader/ReaderLink.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <algorithm>
#include <optional>
#include <vector>

namespace {
using Command = CliRequest::Command;

// The waits look at the cable twice a second: often enough for a technician, and far from the
// update procedure's own 200 ms polling.
constexpr int TickMs = 100;
// A probe every 5 ticks of 100 ms, i.e. every 500 ms; the spinner redraws on each tick between
// probes.
constexpr int TicksPerProbe = 5;

// Indexed by tick % 4, so the stroke turns one step per 100 ms tick.
const char* const Spinner = "|/-\\";

// CRLF is replaced first so it becomes one space, not two; simplified() then collapses runs of
// whitespace and trims. Example: "a\r\nb  c\n" gives "a b c".
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.simplified();
}

// Minutes are not padded and never roll into hours. Example: 125300 ms gives 125 s, which prints
// as "2:05".
QString minutesAndSeconds(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A throwaway record with only the family set lets the reader's own default-file naming produce
// the archive name inside the configuration directory.
QString defaultArchive(std::uint8_t family) {
    TQRReader reader;
    reader.FReaderModel = family;
    return AppPaths::confDir() + reader.DefaultConfFileName();
}

// The elapsed time and a turning stroke on the line of a terminal while the station waits.
class WaitLine {
public:
    // Drawing happens only on a terminal outside JSON mode. The clock starts here, so the elapsed
    // time counts from the start of this wait.
    WaitLine(CliReport& report, QString text) : report_(report), text_(std::move(text)) {
        shown_ = report_.streams().terminal && !report_.json();
        clock_.start();
    }
    // Erases the line only if something was drawn, so the next report line starts on a clean line.
    ~WaitLine() {
        if (drawn_)
            report_.raw("\r\x1b[2K");
    }
    // Copies are refused: the report is held by reference and a second object would erase the line
    // again.
    WaitLine(const WaitLine&) = delete;
    WaitLine& operator=(const WaitLine&) = delete;

    // Carriage return plus erase-line redraws the same terminal line in place, showing the stroke,
    // the text and the elapsed m:ss.
    void draw(int tick) {
        if (!shown_)
            return;
        const QString line = QStringLiteral("\r\x1b[2K%1 %2  %3")
                                 .arg(QLatin1Char(Spinner[tick % 4]))
                                 .arg(text_, minutesAndSeconds(clock_.elapsed()));
        report_.raw(line.toUtf8());
        drawn_ = true;
    }

private:
    CliReport& report_;
    QString text_;
    QElapsedTimer clock_;
    bool shown_ = false;
    bool drawn_ = false;
};

// Runs the line for one request. The request, its station order, the environment and the report
// are held by reference and must outlive the station.
class LineStation {
public:
    LineStation(const CliRequest& request, const CliEnvironment& environment, CliReport& report)
        : request_(request), order_(request.station), environment_(environment), report_(report) {}

    // Order matters: inputs are refused before the link opens, and the link's completeness is
    // checked before any wait, so a broken setup fails at once.
    int run() {
        if (const Outcome input = checkInput(); !input.ok()) {
            report_.error(input.text);
            return ExitStatus::Of(input.kind);
        }
        std::unique_ptr<ReaderLink> link = environment_.openLink();
        // Without the link no reader can ever answer: the station would wait for nothing.
        if (!link->missing().isEmpty()) {
            report_.error(
                QStringLiteral("Библиотека связи со считывателем неполна или не загружена (нет: %1): "
                               "линия не запущена.")
                    .arg(link->missing().join(QLatin1String(", "))));
            return ExitStatus::NoReader;
        }
        // Every write is read back and compared: a reader passes only with what it was given.
        reader_ = MakeReaderAccess(std::move(link), true);
        if (report_.streams().terminal)
            report_.line(
                QStringLiteral("Линия: считыватели по одному. Ctrl+C между считывателями завершает работу."));

        // A count of 0 means no limit. With count 3, readers 1 to 3 are served and the loop ends
        // after the third without waiting for its removal.
        for (int number = 1; order_.count == 0 || number <= order_.count; ++number) {
            // Empty only when Ctrl+C came during the wait.
            const std::optional<ReaderPresence> presence = waitForReader(number);
            if (!presence)
                break;
            const StationPassage passage = serve(number, *presence);
            show(passage);
            (passage.passed() ? passed_ : failed_)++;
            // Ctrl+C is checked only here and during waits, so a reader being served is finished
            // first.
            if (interrupted() || number == order_.count || !waitForRemoval(number))
                break;
        }
        return summary();
    }

private:
    // Without an interrupt flag the station is never interrupted and runs until the count is
    // reached.
    bool interrupted() const { return environment_.interrupted && environment_.interrupted->load(); }

    // Everything that can be refused without a reader is refused before the first one.
    Outcome checkInput() const {
        if (!order_.loadFile.isEmpty()) {
            if (const Outcome usable = CheckConfigurationFileInput(order_.loadFile); !usable.ok())
                return usable;
            // The file's family is checked here against the expected family; connect checks it
            // again against each reader's actual family.
            const QString mismatch = ConfigFileFamilyMismatch(order_.loadFile, request_.guards.family);
            if (!mismatch.isEmpty() && !request_.guards.force)
                return Outcome::Error(FailureKind::Input,
                                      mismatch + QStringLiteral(" (--force записывает его всё равно)"));
        }
        if (!order_.flashImage.isEmpty())
            if (const Outcome usable = CheckFirmwareImageInput(order_.flashImage); !usable.ok())
                return usable;
        if (order_.useDefault) {
            // The archive of the expected card family, or of either when any reader may come.
            const std::uint8_t expected = request_.guards.family;
            // Family 255 means any reader may come, so the archive of family 0 or 1 is enough. The
            // error then names the archive of the first family.
            const std::vector<std::uint8_t> families =
                expected == 255 ? std::vector<std::uint8_t>{0, 1} : std::vector<std::uint8_t>{expected};
            if (std::none_of(families.begin(), families.end(),
                             [](std::uint8_t family) { return QFileInfo(defaultArchive(family)).isFile(); }))
                return Outcome::Error(FailureKind::Input,
                                      QStringLiteral("Файл конфигурации по умолчанию ") +
                                          QuotedFileName(defaultArchive(families.front())) +
                                          QStringLiteral(" отсутствует!"));
        }
        return Outcome::Success();
    }

    // Ctrl+C is checked every 100 ms tick, but the cable only every fifth tick. A reader answering
    // either as an application or in its bootloader ends the wait.
    std::optional<ReaderPresence> waitForReader(int number) {
        WaitLine line(report_, QStringLiteral("Ожидание считывателя №%1").arg(number));
        for (int tick = 0;; ++tick) {
            if (interrupted())
                return std::nullopt;
            if (tick % TicksPerProbe == 0)
                if (const ReaderPresence presence = reader_->probe(); presence != ReaderPresence::None)
                    return presence;
            line.draw(tick);
            environment_.sleep(TickMs);
        }
    }

    // True once a probe finds no reader; false only on Ctrl+C, which stops the line.
    bool waitForRemoval(int number) {
        WaitLine line(report_, QStringLiteral("Снимите считыватель №%1").arg(number));
        for (int tick = 0;; ++tick) {
            if (interrupted())
                return false;
            if (tick % TicksPerProbe == 0 && reader_->probe() == ReaderPresence::None)
                return true;
            line.draw(tick);
            environment_.sleep(TickMs);
        }
    }

    // A success status is replaced by OperationFailed, so a failed passage never carries the
    // success status. The reason is flattened to keep the reader's output on one line.
    static StationPassage& failed(StationPassage& passage, int status, const QString& reason) {
        passage.status = status == ExitStatus::Success ? ExitStatus::OperationFailed : status;
        passage.reason = oneLine(reason);
        return passage;
    }

    // The failure a command left in its report, the failing step's own text after it.
    static QString reasonOf(const CliReport& report) {
        QStringList parts{report.errorText()};
        for (const QJsonValue& message : report.messages())
            parts << message.toObject().value("text").toString();
        parts.removeAll(QString());
        return parts.join(u' ');
    }

    // Model and firmware are stored in the passage before the guards run, so a refused reader's
    // line still shows what it is. The file-family check runs only when the guards passed and a
    // load file is set.
    bool connect(StationPassage& passage) {
        const Outcome connected = reader_->connect();
        if (!connected.ok()) {
            failed(passage, ExitStatus::Of(connected.kind), connected.text);
            return false;
        }
        passage.model = reader_->record().FModelName;
        passage.firmware = reader_->record().FFirmwareVersion;
        Outcome guarded = CheckReaderGuards(reader_->record(), request_.guards);
        if (guarded.ok() && !order_.loadFile.isEmpty())
            guarded = CheckConfigFileFamily(reader_->record(), order_.loadFile, request_.guards);
        if (!guarded.ok()) {
            failed(passage, ExitStatus::Of(guarded.kind), guarded.text);
            return false;
        }
        return true;
    }

    // The ScopeExit disconnects on every return below, early refusals included.
    StationPassage serve(int number, ReaderPresence presence) {
        StationPassage passage;
        passage.number = number;
        ScopeExit disconnect([this] { reader_->disconnect(); });
        const bool flashAsked = !order_.flashImage.isEmpty();
        // A reader in its bootloader is served only when a flash was asked for; then it is not
        // connected first, so its firmware stays empty and the flash runs unless the expected
        // firmware name is empty too.
        if (presence == ReaderPresence::Bootloader && !flashAsked)
            return failed(passage, ExitStatus::NoReader,
                          QStringLiteral("Считыватель ожидает обновления прошивки в режиме загрузчика: "
                                         "обновите её (kavroqr-cli flash ОБРАЗ) или снимите считыватель."));
        if (presence == ReaderPresence::Application && !connect(passage))
            return passage;

        // Only a firmware name different from the expected one triggers the flash; an equal one is
        // noted as already in place.
        if (flashAsked && passage.firmware != order_.firmware) {
            if (!flash(passage))
                return passage;
        } else if (flashAsked) {
            passage.done << QStringLiteral("прошивка уже %1").arg(order_.firmware);
        }

        bool written = false;
        if (!order_.loadFile.isEmpty() || order_.useDefault) {
            // The copy keeps the guards and other options of the request; only the command and the
            // file are replaced. Load or default always runs before set.
            CliRequest load = request_;
            load.command = order_.useDefault ? Command::Default : Command::Load;
            load.file = order_.loadFile;
            const QString what =
                order_.useDefault
                    ? QStringLiteral("записана конфигурация по умолчанию")
                    : QStringLiteral("записан файл %1").arg(QFileInfo(order_.loadFile).fileName());
            if (!configure(passage, load, what))
                return passage;
            written = true;
        }
        if (order_.setGiven) {
            CliRequest set = request_;
            set.command = Command::Set;
            if (!configure(passage, set, QStringLiteral("записаны параметры")))
                return passage;
            written = true;
        }
        // Each write has been read back and compared by then.
        if (written)
            passage.done << QStringLiteral("проверено");
        return passage;
    }

    // The update, then the reader must come back running the firmware asked for. Ctrl+C stops
    // it only before the erase: an erased reader is always flashed to the end.
    bool flash(StationPassage& passage) {
        // Keeps the firmware reported at connect, because the reconnect after the flash overwrites
        // passage.firmware. An empty value means the reader arrived in its bootloader.
        const bool onTerminal = report_.streams().terminal && !report_.json();
        // The update's own lines tell the technician when to unplug and plug the cable; standard
        // output keeps one line per reader unless a person watches it.
        CliReport narration(
            {onTerminal ? report_.streams().out : report_.streams().err, report_.streams().err, onTerminal},
            false, CommandName(Command::Flash));
        const QString before = passage.firmware;
        CliRequest update = request_;
        update.command = Command::Flash;
        update.file = order_.flashImage;
        // The flash is recorded under its own history entry, as a standalone flash command is.
        RunHistory history(update, narration);
        const int status = RunFlash(*reader_, order_.flashImage, environment_, narration, history,
                                    FlashProgress::Stop::BeforeErase);
        if (status != ExitStatus::Success) {
            failed(passage, status, reasonOf(narration));
            return false;
        }
        passage.done << (before.isEmpty() ? QStringLiteral("прошивка записана")
                                          : QStringLiteral("прошивка обновлена (была %1)").arg(before));
        // Reconnecting reads the new firmware name and applies the guards again to the updated
        // reader.
        if (!connect(passage))
            return false;
        if (passage.firmware != order_.firmware) {
            failed(passage, ExitStatus::OperationFailed,
                   QStringLiteral("После обновления считыватель сообщает прошивку %1, а ожидается %2.")
                       .arg(passage.firmware, order_.firmware));
            return false;
        }
        return true;
    }

    // One command of the single-reader kind on the connected reader, its output kept.
    bool configure(StationPassage& passage, const CliRequest& command, const QString& what) {
        // Only the notes (a history that cannot be written) reach standard error.
        CliReport kept(CliStreams{nullptr, report_.streams().err, false}, true, CommandName(command.command));
        // The command records itself in the history, as a single run of it does.
        RunHistory history(command, kept);
        // The entry exists only when the command is recorded, so the before and after records are
        // set only then.
        if (history.wanted())
            history.entry().setBefore(&reader_->record());
        const int status = RunOnConnectedReader(*reader_, command, environment_, kept, history);
        if (history.wanted())
            history.entry().setAfter(&reader_->record());
        // Changes are added to the passage even when the command failed, so any partial changes
        // still show in the reader's line.
        history.commit(status, kept.errorText());
        for (const QJsonValue& change : kept.changeList())
            passage.changes.append(change);
        if (status != ExitStatus::Success) {
            failed(passage, status, reasonOf(kept));
            return false;
        }
        // Example: a load that changed 3 values adds "записан файл NAME (изменений: 3)".
        passage.done << QStringLiteral("%1 (изменений: %2)").arg(what).arg(kept.changeList().size());
        return true;
    }

    // In JSON mode each reader becomes one compact JSON object on its own line, written straight
    // to standard output. On a terminal, the first four characters of the text line are coloured
    // green or red.
    void show(const StationPassage& passage) {
        if (report_.json()) {
            if (QIODevice* out = report_.streams().out)
                out->write(QJsonDocument(passage.json()).toJson(QJsonDocument::Compact) + '\n');
            return;
        }
        QString text = passage.text();
        if (report_.streams().terminal)
            text = (passage.passed() ? QStringLiteral("\x1b[1;32m") : QStringLiteral("\x1b[1;31m")) +
                   text.left(4) + QStringLiteral("\x1b[0m") + text.mid(4);
        report_.line(text);
    }

    // The counts and the interrupt flag go into the report in every mode. Any failed reader gives
    // OperationFailed, even after Ctrl+C; a run with no reader gives success.
    int summary() {
        const bool stopped = interrupted();
        report_.value(QStringLiteral("readers"), passed_ + failed_);
        report_.value(QStringLiteral("passed"), passed_);
        report_.value(QStringLiteral("failed"), failed_);
        report_.value(QStringLiteral("interrupted"), stopped);
        if (stopped)
            report_.line(QStringLiteral("Линия остановлена (Ctrl+C)."));
        report_.line(QStringLiteral("Итого: прошли %1, не прошли %2.").arg(passed_).arg(failed_));
        return failed_ == 0 ? ExitStatus::Success : ExitStatus::OperationFailed;
    }

    const CliRequest& request_;
    const StationOrder& order_;
    const CliEnvironment& environment_;
    CliReport& report_;
    // Created in run once the link is complete; every step of a passage then uses it.
    std::unique_ptr<ReaderAccess> reader_;
    int passed_ = 0;
    int failed_ = 0;
};
} // namespace

int RunLineStation(const CliRequest& request, const CliEnvironment& environment, CliReport& report) {
    return LineStation(request, environment, report).run();
}
