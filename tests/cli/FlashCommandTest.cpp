// kavroqr-cli flash on the in-process virtual reader: the image checks, the procedure's log,
// injected faults and an interrupted update.
#include "base/ExitStatus.h"
#include "cli/CliHarness.h"
#include "cli/FlashProgress.h"
#include "log/DailyLog.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
const QString SampleImage = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Firmaware/KavroQR-VKE-sample.bin");
const QString UpdateFailed = QStringLiteral("В процессе обновления прошивки считывателя произошла "
                                            "ошибка!\nПроверьте подключение и повторите попытку.\n");

bool called(const sim::VirtualReader& reader, const char* function) {
    return std::any_of(
        reader.bootCalls.begin(), reader.bootCalls.end(),
        [function](const sim::BootCall& call) { return call.function == QLatin1String(function); });
}
} // namespace

class FlashCommand : public CliHarness {};

TEST_F(FlashCommand, FlashesLogsEachStepAndWritesTheMakerMark) {
    const Result result = run(QStringList{"flash", SampleImage});
    ASSERT_EQ(result.status, ExitStatus::Success) << result.err.toStdString();
    const QStringList lines = QString::fromUtf8(result.out).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), "Отключите считыватель");
    EXPECT_TRUE(lines.contains("Удаление старой прошивки успешно завершено"));
    EXPECT_TRUE(lines.contains("Записано 6000 байт"));
    // Plain progress lines, one per ten percent, where the output is no terminal.
    EXPECT_EQ(lines.filter(QRegularExpression("^Выполнено 5\\d%")).size(), 1);
    EXPECT_TRUE(lines.contains("Выполнено 100%, осталось 0:00"));
    EXPECT_EQ(lines.last(), "Прошивка считывателя успешно обновлена!");
    EXPECT_EQ(reader().firmwareName, "Kavro-QR-VKE-1.1.0");
    EXPECT_EQ(reader().blocks[131].mid(5, 5), "QUARN") << "the maker mark keeps the reader admissible";
    EXPECT_GE(slept, 1000) << "the pause before the maker mark";

    // The same lines reach the daily log.
    QDir logs(AppPaths::logDir());
    const QStringList days = logs.entryList({"logs_*.txt"});
    ASSERT_EQ(days.size(), 1);
    QFile day(logs.filePath(days.first()));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(DecodeLogText(day.readAll()).contains(" > Удаление старой прошивки успешно завершено"));
}

TEST_F(FlashCommand, JsonCarriesTheLogAndNothingElseOnStandardOutput) {
    const Result result = run(QStringList{"flash", SampleImage, "--json"});
    ASSERT_EQ(result.status, ExitStatus::Success);
    EXPECT_EQ(result.out.count('\n'), 1) << "one JSON object, one line";
    const QJsonArray log = result.json.value("log").toArray();
    EXPECT_EQ(log.first().toString(), "Отключите считыватель");
    EXPECT_TRUE(log.last().toString().startsWith("Время обновления： "));
    EXPECT_EQ(result.json.value("result").toString(), "ok");
}

// Each failing bootloader step ends the run with its log line, the service page's text and the
// failure status; the maker mark is not written. A failure past the erase says that the reader
// waits in its bootloader and how to finish the update, on standard error and in the day's log.
TEST_F(FlashCommand, InjectedFaultsEndWithTheStepsLineAndTheFailureStatus) {
    struct Case {
        const char* faults;
        const char* lastLine;
        bool inBootloader;
    };
    const Case cases[] = {
        {"erase=-13", "Превышено время ожидания удаления старой прошивки", true},
        {"write=5", "Не удалось записать прошивку", true},
        {"check=6", "Не удалось записать контрольную сумму", true},
        {"hid=-13", "Превышено время ожидания подключения считывателя", false},
    };
    const QString finish =
        QStringLiteral("Считыватель ждёт в режиме обновления (загрузчике). Чтобы завершить "
                       "обновление, запустите kavroqr-cli flash ещё раз.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        reader().reset();
        reader().applyFaults(c.faults);
        const Result result = run(QStringList{"flash", SampleImage});
        EXPECT_EQ(result.status, ExitStatus::OperationFailed);
        EXPECT_TRUE(QString::fromUtf8(result.out).endsWith(QString::fromUtf8(c.lastLine) + "\n"))
            << result.out.toStdString();
        EXPECT_EQ(result.err, c.inBootloader ? UpdateFailed + finish + u'\n' : UpdateFailed)
            << result.err.toStdString();
        EXPECT_TRUE(reader().writes().empty());
        EXPECT_FALSE(called(reader(), "SwitchApp"));
    }
    QFile day(AppPaths::logDir() + DailyLogFileName(QDate::currentDate()));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    const QString log = DecodeLogText(day.readAll());
    EXPECT_TRUE(
        log.contains(" > [Ошибка!] В процессе обновления прошивки считывателя произошла ошибка! Проверьте "
                     "подключение и повторите попытку. " +
                     finish + QStringLiteral("\r\n")))
        << log.toStdString();
}

// An image the bootloader would not take is refused, naming why, before the reader is touched.
TEST_F(FlashCommand, UnacceptedImagesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        qint64 size; // -1: no file, -2: a folder
        const char* reason;
    };
    const Case cases[] = {
        {"missing.bin", -1, "Файл \"%1\" отсутствует!"},
        {"folder.bin", -2, "\"%1\" является папкой, а не файлом!"},
        {"image.hex", 100, "Файл \"%1\" не является файлом прошивки (*.bin)!"},
        {"empty.bin", 0, "Файл прошивки \"%1\" пуст!"},
        {"large.BIN", 2080769, "Файл прошивки \"%1\" больше 2080768 байт!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.size < 0 ? programPath(c.name) : writeFile(c.name, QByteArray(c.size, 'x'));
        if (c.size == -2) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        const Result result = run(QStringList{"flash", path});
        EXPECT_EQ(result.status, ExitStatus::InputFile);
        EXPECT_EQ(result.err, QString::fromUtf8(c.reason).arg(QDir::toNativeSeparators(path)) + "\n");
        EXPECT_TRUE(reader().bootCalls.empty());
        EXPECT_TRUE(reader().frames.empty());
    }
    // The largest image the bootloader takes passes the check (and the virtual reader flashes it).
    const QString largest = writeFile("largest.bin", QByteArray(2080768, '\x5a'));
    EXPECT_EQ(run(QStringList{"flash", largest}).status, ExitStatus::Success);
}

// Ctrl+C before the erase leaves the reader's firmware alone; after it, the message says the
// reader waits in its bootloader, and a second run completes the update.
TEST_F(FlashCommand, AnInterruptSaysWhereTheReaderStands) {
    onSleep = [this] { interrupted = true; };
    const Result early = run(QStringList{"flash", SampleImage});
    EXPECT_EQ(early.status, ExitStatus::OperationFailed);
    EXPECT_EQ(early.err,
              "Обновление прервано до удаления старой прошивки: прошивка считывателя не изменена.\n");
    EXPECT_FALSE(called(reader(), "EarseFlashApp"));
    EXPECT_FALSE(reader().erased);

    reader().reset();
    interrupted = false;
    onSleep = [this] {
        if (called(reader(), "EarseFlashApp"))
            interrupted = true;
    };
    const Result late = run(QStringList{"flash", SampleImage, "--json"});
    EXPECT_EQ(late.status, ExitStatus::OperationFailed);
    EXPECT_EQ(late.json.value("error").toString(),
              "Обновление прервано после удаления старой прошивки: считыватель ждёт в режиме обновления "
              "(загрузчике) новой прошивки. Повторите обновление.");
    EXPECT_TRUE(reader().erased);
    EXPECT_FALSE(called(reader(), "SwitchApp"));

    interrupted = false;
    onSleep = nullptr;
    EXPECT_EQ(run(QStringList{"flash", SampleImage}).status, ExitStatus::Success);
    EXPECT_EQ(reader().firmwareName, "Kavro-QR-VKE-1.1.0");
}

TEST_F(FlashCommand, ATerminalGetsALiveBarThatLogLinesReplace) {
    terminal = true;
    const Result result = run(QStringList{"flash", SampleImage});
    ASSERT_EQ(result.status, ExitStatus::Success);
    const QString out = QString::fromUtf8(result.out);
    EXPECT_TRUE(out.contains("\r[###############...............]  50%  осталось ")) << out.toStdString();
    EXPECT_TRUE(out.contains("\r\x1b[2KЗаписано 6000 байт\n"));
    EXPECT_FALSE(out.contains("Выполнено")) << "no plain progress lines on a terminal";
    EXPECT_TRUE(out.endsWith("\r\x1b[2KПрошивка считывателя успешно обновлена!\n"))
        << "the bar line is closed";
}

// The wait for the unplug and the bootloader says what to do, once, and counts down as the
// service page does: plain lines when it starts and at each whole minute, or live on a terminal.
TEST_F(FlashCommand, TheWaitCountsDownAndSaysToReplugTheCable) {
    const QString hint = "Отсоедините USB кабель от считывателя и подключите его снова.";
    // The bootloader answers after about 80 seconds of polls.
    reader().replugPolls = 400;
    const Result plain = run(QStringList{"flash", SampleImage});
    ASSERT_EQ(plain.status, ExitStatus::Success) << plain.err.toStdString();
    const QStringList lines = QString::fromUtf8(plain.out).split('\n');
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{"Отключите считыватель", hint, "Ожидание считывателя: осталось 10:00",
                           "Ожидание подключения считывателя", "Ожидание считывателя: осталось 9:00",
                           "Считыватель подключен"}));

    reader().reset();
    reader().replugPolls = 400;
    terminal = true;
    const Result live = run(QStringList{"flash", SampleImage});
    ASSERT_EQ(live.status, ExitStatus::Success);
    const QString out = QString::fromUtf8(live.out);
    // Each redraw erases the line: "9:59" is shorter than "10:00".
    EXPECT_TRUE(
        out.startsWith("Отключите считыватель\n" + hint + "\n\r\x1b[2KОжидание считывателя: осталось 10:00"))
        << out.left(400).toStdString();
    EXPECT_TRUE(out.contains("\r\x1b[2KОжидание считывателя: осталось 10:00\r\x1b[2KОжидание считывателя: "
                             "осталось 9:59"));
    EXPECT_TRUE(out.contains("\r\x1b[2KОжидание считывателя: осталось 8:40\r\x1b[2KСчитыватель подключен\n"));
    // Redrawn when the seconds change, not at each of the 400 polls.
    EXPECT_LT(out.count("Ожидание считывателя: осталось"), 100);
    EXPECT_EQ(out.count(hint), 1);

    reader().reset();
    const Result json = run(QStringList{"flash", SampleImage, "--json"});
    EXPECT_EQ(json.status, ExitStatus::Success);
    EXPECT_FALSE(json.out.contains("Ожидание считывателя")) << "standard output holds the JSON object alone";
}

// The update does not stop for a daily log it cannot write (after the erase that would leave the
// reader without firmware): it says so once and succeeds.
TEST_F(FlashCommand, ADailyLogThatCannotBeWrittenDoesNotStopTheUpdate) {
    // The day's log file is a folder.
    ASSERT_TRUE(QDir().mkpath(AppPaths::logDir() + DailyLogFileName(QDate::currentDate())));
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        reader().reset();
        QStringList arguments{"flash", SampleImage};
        if (json)
            arguments << "--json";
        const Result result = run(arguments);
        EXPECT_EQ(result.status, ExitStatus::Success) << result.err.toStdString();
        EXPECT_EQ(reader().firmwareName, "Kavro-QR-VKE-1.1.0");
        const QString warning =
            json ? result.json.value("messages").toArray().first()["text"].toString() : result.err;
        EXPECT_TRUE(warning.startsWith("Журнал обновления не записывается в файл: Не удалось открыть файл"))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(". Обновление продолжается.")) << "said once";
        EXPECT_EQ(warning.count("Журнал обновления"), 1);
    }
}

TEST(FlashProgressText, BarAndTimeLeft) {
    struct Case {
        int percent;
        qint64 writingMs;
        const char* bar;
    };
    const Case cases[] = {
        {0, 0, "[..........]   0%  осталось --:--"},
        {5, 0, "[..........]   5%  осталось --:--"},
        // Half of the writing done in 45 s: 45 % of the way takes 45 s, the rest (50 %) 50 s.
        {50, 45000, "[#####.....]  50%  осталось 0:50"},
        {95, 90000, "[#########.]  95%  осталось 0:05"},
        {100, 95000, "[##########] 100%  осталось 0:00"},
        {14, 1000, "[#.........]  14%  осталось 0:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        EXPECT_EQ(FlashProgress::barText(c.percent, FlashProgress::remainingTime(c.percent, c.writingMs), 10),
                  c.bar);
    }
}
