/*
 * Runs RunFirmwareUpdate against the fake bootloader through a ReaderLink, with a RecordingHost in
 * place of the window: it keeps log lines, progress values and requested sleeps, and serves
 * scripted tick counts instead of real time. Each run writes the image to a file first, then
 * checks the log text, the progress bar, the pause pattern, the chunk layout and the order of
 * bootloader operations. Table-driven tests reset both the fake and the host at the start of every
 * case, because SetUp runs only once for the whole test body.
 */
#include "firmware/FirmwareUpdate.h"
#include "FakeBootloader.h"
#include "base/AppError.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {
// failure marks a red line. The defaulted == lets gmock matchers compare whole lines.
struct LoggedLine {
    QString text;
    bool failure;
    bool operator==(const LoggedLine&) const = default;
};
// Lets gtest print a mismatching line, with red lines tagged.
void PrintTo(const LoggedLine& line, std::ostream* out) {
    *out << (line.failure ? "[red] " : "") << line.text.toStdString();
}
LoggedLine grey(const QString& text) {
    return {text, false};
}
LoggedLine red(const QString& text) {
    return {text, true};
}

// Records what the procedure reports and waits for nothing.
class RecordingHost : public FirmwareUpdateHost {
public:
    // Starts with a line from an earlier run, so a test whose expected log lacks it shows that the
    // procedure cleared the log.
    std::vector<LoggedLine> lines{grey("строка прошлого запуска")};
    std::vector<int> progress;
    std::vector<int> sleeps;
    // Successive tickCount() reads; once the list runs out, the last value repeats. Both defaults
    // are 1000, so elapsed time is 0.
    std::vector<std::uint32_t> ticks{1000, 1000};
    size_t tickReads = 0;

    void clearLog() override { lines.clear(); }
    void addLogLine(const QString& text, bool failure) override { lines.push_back({text, failure}); }
    QString lastLogLine() const override {
        return lines.empty() ? QString() : "01.02.26 10:00:00 > " + lines.back().text;
    }
    void setProgress(int percent) override { progress.push_back(percent); }
    // The post-increment moves to the next value, and min keeps any extra reads on the last one.
    std::uint32_t tickCount() override { return ticks[std::min(tickReads++, ticks.size() - 1)]; }
    void sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    void processEvents() override {}

    int sleepsOf(int milliseconds) const {
        return int(std::count(sleeps.begin(), sleeps.end(), milliseconds));
    }
    std::vector<QString> texts() const {
        std::vector<QString> result;
        for (const LoggedLine& line : lines)
            result.push_back(line.text);
        return result;
    }
    std::vector<QString> writeLines() const {
        std::vector<QString> result;
        for (const LoggedLine& line : lines)
            if (line.text.startsWith("Записано "))
                result.push_back(line.text);
        return result;
    }
};

// Byte i is (i*7 + i/251) & 0xFF, for example i = 1 gives 7 and i = 251 gives 1758 & 0xFF = 222,
// so chunks at different offsets differ and a chunk written at the wrong offset shows in the flash
// comparison.
QByteArray patternImage(qint64 size) {
    QByteArray image(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        image[i] = char((i * 7 + i / 251) & 0xFF);
    return image;
}

// The red last line of any wait that runs out of polls.
const QString Timeout = "Превышено время ожидания подключения считывателя";
} // namespace

class FirmwareUpdateProcedure : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        resetFakeBootloader();
        link = std::make_unique<ReaderLink>(fakeBootloaderFunctions());
    }

    // Each call overwrites the same file in the program folder.
    QString imageFile(const QByteArray& image) {
        const QString path = programPath("image.bin");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(image);
        return path;
    }

    bool run(const QByteArray& image) { return RunFirmwareUpdate(*link, imageFile(image), host).ok(); }

    FakeBootloader& fake() { return fakeBootloader(); }

    std::unique_ptr<ReaderLink> link;
    RecordingHost host;
};

TEST_F(FirmwareUpdateProcedure, FlashesAnImageStepByStep) {
    // Two application polls return 0 and one bootloader poll fails, which gives the three 200 ms
    // pauses checked below.
    fake().applicationPolls = 2;
    fake().bootloaderPolls = 1;
    // Only the first 9 bytes, "  BL-2.1\t", are meant as the version; the logged version shows
    // them trimmed and the trailing bytes ignored.
    fake().versionText = QByteArray("  BL-2.1\t ") + QByteArray(20, 'x');
    fake().versionLength = 9;
    // The tick counter wraps during the update: 0xFFFFFF00 to 0x100 is 512 ms.
    host.ticks = {0xFFFFFF00u, 0x00000100u};
    const QByteArray image = patternImage(100);

    ASSERT_TRUE(run(image));

    EXPECT_THAT(host.lines,
                ElementsAre(grey("Отключите считыватель"), grey("Ожидание подключения считывателя"),
                            grey("Считыватель подключен"), grey("Перевод считывателя в режим обновления"),
                            grey("Успешно переведен в режим обновления, Bootloader версия: BL-2.1"),
                            grey("Удаление старой прошивки"),
                            grey("Удаление старой прошивки успешно завершено"), grey("Запись новой прошивки"),
                            grey("Записано 48 байт"), grey("Записано 96 байт"), grey("Записано 100 байт"),
                            grey("Проверка прошивки после записи"), grey("Рассчёт контрольной суммы"),
                            grey("Контрольная сумма рассчита"), grey("Запись контрольной суммы"),
                            grey("Контрольная сумма успешно записана"), grey("Проверка прошла успешно"),
                            grey("Выход из режима обновления"),
                            grey("Обновление завершено, считыватель приведен в исходное состояние"),
                            grey("Время обновления： 512 ms")));
    // The write steps follow written*90/size + 5: 48 bytes give 43 + 5 = 48, 96 give 86 + 5 = 91
    // and 100 give 95. Around them sit 0, 2, 5 and 97, 99, 100.
    EXPECT_THAT(host.progress, ElementsAre(0, 2, 5, 48, 91, 95, 97, 99, 100));
    // Three polls while the application was there or the bootloader was not, six phase pauses.
    EXPECT_THAT(host.sleeps, ElementsAre(200, 200, 200, 100, 100, 100, 100, 100, 100));
    // 100 bytes split into 48 + 48 + 4.
    EXPECT_THAT(fake().chunks, ElementsAre(std::pair{0, 48}, std::pair{48, 48}, std::pair{96, 4}));
    EXPECT_EQ(fake().flash, image);
    EXPECT_EQ(fake().summedImage, image);
    // The checksum passed on is the one GetSumCheck returned, together with the image size.
    EXPECT_THAT(fake().checkBootloaderArguments, ElementsAre(0, 0, 100, fake().checksum));
    EXPECT_THAT(fake().calls, ElementsAre("GetBootladerVersion", "EarseFlashApp", "WriteFlash", "WriteFlash",
                                          "WriteFlash", "GetSumCheck", "CheckBootloader", "SwitchApp"));
}

TEST_F(FirmwareUpdateProcedure, WritesImagesOfEverySizeInChunksOf48Bytes) {
    struct SizeCase {
        qint64 size;
        size_t chunks;
        size_t writeLines;
        QString firstWriteLine;
        QString lastWriteLine;
        std::vector<int> progress; // between the erase (5) and the check (97); empty: not listed
    };
    // Size 0 writes nothing. The maximum size needs 43350 chunks with a 16-byte last one. 91 is
    // the number of bar values from 5 to 95, the most write lines any size can give.
    const std::vector<SizeCase> cases{
        {0, 0, 0, "", "", {}},
        {1, 1, 1, "Записано 1 байт", "Записано 1 байт", {95}},
        {96, 2, 2, "Записано 48 байт", "Записано 96 байт", {50, 95}},
        {100, 3, 3, "Записано 48 байт", "Записано 100 байт", {48, 91, 95}},
        {FirmwareUpdate::MaxImageSize, 43350, 91, "Записано 48 байт", "Записано 2080768 байт", {}},
        {FirmwareUpdate::MaxImageSize - 1, 43350, 91, "Записано 48 байт", "Записано 2080767 байт", {}},
        {4321, 91, 91, "Записано 48 байт", "Записано 4321 байт", {}},
    };
    // A line for each chunk after which the bar's value (written share of 5 to 95) has grown.
    const auto linesOfTheBar = [](qint64 size) {
        std::vector<QString> lines;
        int shown = 0;
        for (qint64 written = 0; written < size;) {
            written = std::min<qint64>(written + 48, size);
            if (const int value = int(written * 90 / size + 5); value != shown) {
                shown = value;
                lines.push_back("Записано " + QString::number(written) + " байт");
            }
        }
        return lines;
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.size);
        resetFakeBootloader();
        host = RecordingHost();
        const QByteArray image = patternImage(c.size);

        ASSERT_TRUE(run(image));

        EXPECT_EQ(fake().chunks.size(), c.chunks);
        for (size_t i = 0; i < fake().chunks.size(); ++i) {
            EXPECT_EQ(fake().chunks[i].first, std::int32_t(i * 48));
            EXPECT_EQ(fake().chunks[i].second, i + 1 < c.chunks ? 48 : int(c.size - qint64(i) * 48));
        }
        EXPECT_EQ(fake().flash, image);
        EXPECT_THAT(fake().checkBootloaderArguments,
                    ElementsAre(0, 0, std::int32_t(c.size), fake().checksum));
        const auto lines = host.writeLines();
        ASSERT_EQ(lines.size(), c.writeLines);
        EXPECT_EQ(lines, linesOfTheBar(c.size));
        if (!lines.empty()) {
            EXPECT_EQ(lines.front(), c.firstWriteLine);
            EXPECT_EQ(lines.back(), c.lastWriteLine);
        }
        // The bar is set once per change, with its line, and only ever moves forward, up to 95.
        const std::vector<int> writing(host.progress.begin() + 3, host.progress.end() - 3);
        EXPECT_EQ(writing.size(), c.writeLines);
        // greater_equal finds the first pair that does not rise strictly, so end() means every
        // step moved the bar forward.
        EXPECT_EQ(std::adjacent_find(writing.begin(), writing.end(), std::greater_equal<int>()),
                  writing.end());
        if (!writing.empty()) {
            EXPECT_EQ(writing.back(), 95);
        }
        if (!c.progress.empty()) {
            std::vector<int> distinct = writing;
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_EQ(distinct, c.progress);
        }
    }
}

TEST_F(FirmwareUpdateProcedure, StopsAtTheFirstFailingOperationWithItsRedLine) {
    struct FailureCase {
        std::string operation;
        std::int32_t result;
        QString line;
    };
    // -13 gives this text for most operations, but for the erase it gives its own time-out text.
    const QString sendTimeout = "Превышено время ожидания отправки команды";
    const std::vector<FailureCase> cases{
        {"GetBootladerVersion", -13, sendTimeout},
        {"GetBootladerVersion", 3, "Считывателю не удалось перейти в режим обновления"},
        {"EarseFlashApp", -13, "Превышено время ожидания удаления старой прошивки"},
        {"EarseFlashApp", -1, "Не удалось удалить старую прошивку"},
        {"WriteFlash", -13, sendTimeout},
        {"WriteFlash", 1, "Не удалось записать прошивку"},
        {"CheckBootloader", -13, sendTimeout},
        {"CheckBootloader", 12, "Не удалось записать контрольную сумму"},
        {"SwitchApp", -13, sendTimeout},
        {"SwitchApp", -14, "Не удалось выполнить выход из режима обновления прошивки"},
    };
    // The expected call order. A failing operation leaves the calls as the prefix of this list up
    // to and including itself.
    const std::vector<std::string> order{"GetBootladerVersion", "EarseFlashApp",   "WriteFlash",
                                         "GetSumCheck",         "CheckBootloader", "SwitchApp"};
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.operation + " " + std::to_string(c.result));
        resetFakeBootloader();
        host = RecordingHost();
        fake().results[c.operation] = c.result;

        EXPECT_FALSE(run(patternImage(50)));

        // One red line, the last; nothing after the failing operation, never a retry.
        ASSERT_FALSE(host.lines.empty());
        EXPECT_EQ(host.lines.back(), red(c.line));
        EXPECT_EQ(std::count_if(host.lines.begin(), host.lines.end(),
                                [](const LoggedLine& l) { return l.failure; }),
                  1);
        std::vector<std::string> expected(order.begin(),
                                          std::find(order.begin(), order.end(), c.operation) + 1);
        std::vector<std::string> called = fake().calls;
        // Collapses the repeated WriteFlash calls. The 50-byte image needs two chunks, so a
        // failing WriteFlash must stop after the first.
        called.erase(std::unique(called.begin(), called.end()), called.end());
        EXPECT_EQ(called, expected);
        if (c.operation == "WriteFlash") {
            EXPECT_EQ(fake().chunks.size(), 1u);
        }
        // A failed run never reports 100. An empty progress list counts as -1.
        EXPECT_NE(host.progress.empty() ? -1 : host.progress.back(), 100);
    }
}

TEST_F(FirmwareUpdateProcedure, AsksForTheUnplugOnceHoweverLongTheWait) {
    // 40 polls find the application and one finds it gone, which makes 41. Three bootloader polls
    // fail and one answers, which makes 4. There are 40 + 3 pauses of 200 ms.
    fake().applicationPolls = 40;
    fake().bootloaderPolls = 3;

    ASSERT_TRUE(run(patternImage(10)));

    const auto texts = host.texts();
    EXPECT_THAT(
        std::vector<QString>(texts.begin(), texts.begin() + 3),
        ElementsAre("Отключите считыватель", "Ожидание подключения считывателя", "Считыватель подключен"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Отключите считыватель"), 1);
    EXPECT_EQ(fake().applicationPollCalls, 41);
    EXPECT_EQ(fake().bootloaderPollCalls, 4);
    EXPECT_EQ(host.sleepsOf(200), 43);
}

// The budget counts 200 ms pauses: only polls that fail pause, so 3000 pauses make 600000 ms. With
// 1000 application polls, the bootloader gets the other 2000; 1999 failures still fit, but 2000
// use up the budget.
TEST_F(FirmwareUpdateProcedure, BothWaitsShareOneBudgetOf3000Polls) {
    struct WaitCase {
        const char* name;
        int applicationPolls;
        int bootloaderPolls;
        bool flashed;
        int applicationCalls;
        int bootloaderCalls;
        std::vector<QString> firstLines;
    };
    const QString unplug = "Отключите считыватель";
    const QString waiting = "Ожидание подключения считывателя";
    const std::vector<WaitCase> cases{
        {"never unplugged", -1, 0, false, 3000, 0, {unplug, waiting, Timeout}},
        {"budget spent in the second wait", 1000, -1, false, 1001, 2000, {unplug, waiting, Timeout}},
        {"unplugged before the start", 0, -1, false, 1, 3000, {waiting, Timeout}},
        {"bootloader at the last poll",
         1000,
         1999,
         true,
         1001,
         2000,
         {unplug, waiting, "Считыватель подключен"}},
        {"bootloader one poll too late", 1000, 2000, false, 1001, 2000, {unplug, waiting, Timeout}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakeBootloader();
        host = RecordingHost();
        fake().applicationPolls = c.applicationPolls;
        fake().bootloaderPolls = c.bootloaderPolls;

        EXPECT_EQ(run(patternImage(10)), c.flashed);

        const auto texts = host.texts();
        ASSERT_GE(texts.size(), c.firstLines.size());
        EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + qsizetype(c.firstLines.size())),
                  c.firstLines);
        EXPECT_EQ(fake().applicationPollCalls, c.applicationCalls);
        EXPECT_EQ(fake().bootloaderPollCalls, c.bootloaderCalls);
        if (!c.flashed) {
            EXPECT_EQ(host.lines.back(), red(Timeout));
            // Every time-out uses the whole budget, whichever wait spent it.
            EXPECT_EQ(host.sleepsOf(200), 3000);
            EXPECT_TRUE(fake().calls.empty()) << "no bootloader operation after a time-out";
        }
    }
}

// With both budgets at 0 the application is gone at the first poll and the bootloader answers at
// once, so there is no unplug line and no pause.
TEST_F(FirmwareUpdateProcedure, TakesABootloaderAnsweringAtTheFirstPollWithoutWaiting) {
    ASSERT_TRUE(run(patternImage(10)));

    EXPECT_EQ(host.texts().front(), "Ожидание подключения считывателя");
    EXPECT_EQ(host.sleepsOf(200), 0);
    EXPECT_EQ(fake().bootloaderPollCalls, 1);
}

TEST_F(FirmwareUpdateProcedure, ReadsTheBootloaderVersionWithinItsBuffer) {
    struct VersionCase {
        QByteArray text;
        std::uint8_t length;
        QString version;
    };
    // The version is taken within the stated length and trimmed. A length of 0 still yields the
    // first character, so " xyz" gives an empty version.
    const std::vector<VersionCase> cases{
        {"V1.07\r\n\0garbage", 6, "V1.07"},
        {"Zxyz", 0, "Z"},
        {" xyz", 0, ""},
        {QByteArray(255, 'A'), 255, QString(255, 'A')},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        resetFakeBootloader();
        host = RecordingHost();
        fake().versionText = c.text;
        fake().versionLength = c.length;

        ASSERT_TRUE(run(patternImage(1)));

        EXPECT_EQ(host.texts().at(3),
                  "Успешно переведен в режим обновления, Bootloader версия: " + c.version);
    }
}

// A missing file, a folder and an image one byte over the limit all throw AppError before anything
// reaches the link. touched() covers polls, operations and transfers.
TEST_F(FirmwareUpdateProcedure, AnImageThatCannotBeTakenLeavesTheReaderUntouched) {
    const QString missing = programPath("missing.bin");
    const QString folder = programPath("folder.bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString oversized = imageFile(patternImage(FirmwareUpdate::MaxImageSize + 1));
    for (const QString& file : {missing, folder, oversized}) {
        SCOPED_TRACE(file.toStdString());
        resetFakeBootloader();
        EXPECT_THROW(RunFirmwareUpdate(*link, file, host), AppError);
        EXPECT_FALSE(fake().touched());
    }
}

namespace {
// Calls the wait off at its n-th question (0: never) and notes the time left it was told.
class CancellingHost : public RecordingHost {
public:
    // cancelAt of 0 never cancels.
    explicit CancellingHost(int cancelAt) : cancelAt_(cancelAt) {}
    std::vector<int> asked;

    // Keeps the time left it is told and cancels once the number of questions reaches cancelAt.
    bool waitCancelled(int millisecondsLeft) override {
        asked.push_back(millisecondsLeft);
        return cancelAt_ > 0 && int(asked.size()) >= cancelAt_;
    }

private:
    int cancelAt_;
};
} // namespace

// The two waits can be called off; the reader is then untouched: no bootloader operation, no
// erase. Once the bootloader answered nobody is asked any more.
TEST_F(FirmwareUpdateProcedure, WaitsCanBeCalledOffBeforeTheErase) {
    const QString cancelled = "Ожидание отменено, прошивка считывателя не изменялась";
    struct Case {
        const char* name;
        int applicationPolls, bootloaderPolls, cancelAt;
        FailureKind end;
        std::vector<int> asked;
    };
    // The host is asked once per 200 ms pause, starting from 600000 and losing 200 each time. With
    // "not asked for", one application pause and two bootloader pauses make three questions. A
    // bootloader that answers at once means no pause and no question.
    const Case cases[] = {
        {"while the reader is still plugged in", 5, 0, 2, FailureKind::Cancelled, {600000, 599800}},
        {"while waiting for the bootloader", 0, 5, 3, FailureKind::Cancelled, {600000, 599800, 599600}},
        {"not asked for", 1, 2, 0, FailureKind::None, {600000, 599800, 599600}},
        {"bootloader already there", 0, 0, 1, FailureKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakeBootloader();
        fake().applicationPolls = c.applicationPolls;
        fake().bootloaderPolls = c.bootloaderPolls;
        CancellingHost cancelling(c.cancelAt);

        EXPECT_EQ(RunFirmwareUpdate(*link, imageFile(patternImage(10)), cancelling).kind, c.end);

        EXPECT_EQ(cancelling.asked, c.asked);
        // A cancel leaves a grey line, not a red one, and moves no progress bar.
        if (c.end == FailureKind::Cancelled) {
            EXPECT_TRUE(fake().calls.empty()) << "the reader is left as it was";
            EXPECT_EQ(cancelling.lines.back(), grey(cancelled));
            EXPECT_TRUE(cancelling.progress.empty());
        } else {
            // A run that is not cancelled erases exactly once.
            EXPECT_EQ(std::count(fake().calls.begin(), fake().calls.end(), "EarseFlashApp"), 1);
        }
    }
}
