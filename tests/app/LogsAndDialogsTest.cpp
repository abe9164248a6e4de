/*
 * Checks the helpers under the window: the daily log file, code-page conversion, small text and
 * file helpers, process counting and scripted dialogs. Log tests run on the DailyLog fixture and
 * read back what WriteLogFileLine left under programPath("Logs"). Most of them decode the file
 * with DecodeLogText and compare its whole contents, so each line's stamp, separator and CRLF
 * ending is checked. ScriptedDialogs is given a queue of answers and checked through its return
 * values and through the JSON records it keeps or writes, one per dialog in call order. The
 * process tests start real child programs and count them by name.
 */
#include "base/AnsiCodePage.h"
#include "base/Files.h"
#include "base/Processes.h"
#include "base/ReaderText.h"
#include "config/ConfigurationText.h"
#include "log/DailyLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {
// Gives "<missing>" when the file cannot be opened, so a check against an absent file fails with a
// readable difference instead of matching an empty expectation.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// An empty subclass, so the log tests run under the DailyLog name with TestEnvironment's set-up
// and tear-down.
class DailyLog : public TestEnvironment {};

TEST_F(DailyLog, NamesTheFileByDayAndStampsEachLine) {
    // The file name is "logs_", then the date as yyMMdd, then ".txt", so 31 Jan 2025 gives
    // "logs_250131.txt". A line is the stamp, then " > ", then the text.
    EXPECT_EQ(DailyLogFileName(QDate(2025, 1, 31)), "logs_250131.txt");
    EXPECT_EQ(LogLine(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)), "текст"), "31.01.25 14:05:09 > текст");
    // Every field keeps two digits, whatever its value, and the year its last two.
    const QDateTime moments[] = {
        QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),      QDateTime(QDate(2009, 9, 9), QTime(9, 9, 9)),
        QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2100, 10, 10), QTime(10, 10, 10)),
        QDateTime(QDate(1999, 11, 30), QTime(20, 1, 2)),
    };
    // Each moment is compared with Qt's own formatting of the same pattern: 2100 gives "00", 1999
    // gives "99", and 9:09:09 gives "09:09:09".
    for (const QDateTime& moment : moments) {
        EXPECT_EQ(LogTimeStamp(moment), moment.toString(QStringLiteral("dd.MM.yy HH:mm:ss")));
        EXPECT_EQ(DailyLogFileName(moment.date()),
                  "logs_" + moment.toString(QStringLiteral("yyMMdd")) + ".txt");
    }
}

TEST_F(DailyLog, CreatesTheFolderAndAppendsWithoutTruncating) {
    const QDateTime evening(QDate(2025, 1, 31), QTime(23, 59, 59));
    const QDateTime afterMidnight(QDate(2025, 2, 1), QTime(0, 0, 1));
    // Two writes on 31 Jan, then one after midnight. The second write has to append to the first
    // file, and the third has to start a new file named for 1 Feb.
    ASSERT_TRUE(WriteLogFileLine("первая", evening));
    ASSERT_TRUE(WriteLogFileLine("вторая", evening));
    ASSERT_TRUE(WriteLogFileLine("третья", afterMidnight));

    // Both lines sit in order, each ending in CRLF, so the second write neither truncated nor
    // rewrote the file.
    EXPECT_EQ(DecodeLogText(readAll(programPath("Logs/logs_250131.txt"))),
              "31.01.25 23:59:59 > первая\r\n31.01.25 23:59:59 > вторая\r\n");
    EXPECT_EQ(DecodeLogText(readAll(programPath("Logs/logs_250201.txt"))), "01.02.25 00:00:01 > третья\r\n");
}

// A support engineer opens the day's file with the system's own tools: UTF-8 off Windows, the
// ANSI code page on Windows. Configuration texts keep Windows-1251 everywhere.
TEST_F(DailyLog, IsWrittenInTheSystemsCodePage) {
    // This check reads the raw bytes without DecodeLogText, so it sees the encoding actually
    // written on each platform.
    ASSERT_TRUE(WriteLogFileLine("Я", QDateTime(QDate(2025, 1, 31), QTime(8, 0, 0))));
#ifdef Q_OS_WIN
    const QByteArray letter("\xDF");
#else
    const QByteArray letter("\xD0\xAF");
#endif
    EXPECT_EQ(readAll(programPath("Logs/logs_250131.txt")), "31.01.25 08:00:00 > " + letter + "\r\n");
    // The configuration text gives one fixed byte on every platform, unlike the log line above.
    EXPECT_EQ(ConfigurationTextToBytes("Я"), QByteArray("\xDF"));
}

// Kept open for a run, the file still gets every line at once, follows the day and comes back
// when it was removed meanwhile.
TEST_F(DailyLog, AFileKeptOpenStillGetsEveryLineAtOnce) {
    const QDateTime evening(QDate(2025, 1, 31), QTime(23, 59, 59));
    const QDateTime afterMidnight(QDate(2025, 2, 1), QTime(0, 0, 1));
    const QString first = programPath("Logs/logs_250131.txt");
    {
        // The keeper lives only inside this block. The writes below must still reach the disk at
        // once while it lives.
        const TextFileKeptOpen keep;
        ASSERT_TRUE(WriteLogFileLine("первая", evening));
        // The line is readable before the keeper goes away, so nothing is held back in a buffer.
        EXPECT_EQ(DecodeLogText(readAll(first)), "31.01.25 23:59:59 > первая\r\n");
        // The day's file is removed under the keeper. The next write must create it again rather
        // than write into the removed file.
        ASSERT_TRUE(QFile::remove(first));
        ASSERT_TRUE(WriteLogFileLine("вторая", evening));
        // Crossing midnight must switch to the 1 Feb file, and the evening line after it must
        // switch back to the 31 Jan file.
        ASSERT_TRUE(WriteLogFileLine("третья", afterMidnight));
        ASSERT_TRUE(WriteLogFileLine("четвёртая", evening));
    }
    // After the keeper is destroyed, a plain write still appends to the same file.
    ASSERT_TRUE(WriteLogFileLine("пятая", evening));
    // "первая" is absent because it went away with the removed file. The later evening lines
    // follow one another in call order.
    EXPECT_EQ(DecodeLogText(readAll(first)), "31.01.25 23:59:59 > вторая\r\n31.01.25 23:59:59 > "
                                             "четвёртая\r\n31.01.25 23:59:59 > пятая\r\n");
    EXPECT_EQ(DecodeLogText(readAll(programPath("Logs/logs_250201.txt"))), "01.02.25 00:00:01 > третья\r\n");
}

TEST_F(DailyLog, DropsTheLineWhenTheFolderCannotBeCreated) {
    // A file where the Logs folder should be.
    QFile blocker(programPath("Logs"));
    // A plain file named Logs makes creating the folder impossible.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The write reports failure instead of throwing, and the blocking file is left as it was.
    EXPECT_FALSE(WriteLogFileLine("потеряна"));
    EXPECT_TRUE(QFileInfo(programPath("Logs")).isFile());
}

TEST(AnsiCodePageTest, RoundTripsCyrillicAndMarksWhatItCannotHold) {
    const QString text = QStringLiteral("Ёлка №5 «QR» ёж");
    // A mixed string of letters, the numero sign and guillemets survives encode and decode
    // unchanged.
    EXPECT_EQ(AnsiCodePage::decode(AnsiCodePage::encode(text)), text);
    EXPECT_EQ(AnsiCodePage::encode(QStringLiteral("Я")), QByteArray("\xDF"));
    // A character outside the code page turns into exactly one "?".
    EXPECT_EQ(AnsiCodePage::encode(QStringLiteral("日")), QByteArray("?"));
}

TEST(TextHelpers, TrimControlAndBytesToText) {
    // The ten characters start with NUL, a space and a tab and end with a space and \x01. Control
    // characters and blanks are trimmed from both ends.
    EXPECT_EQ(TrimControl(QString::fromUtf16(u"\0 \tquarn \x01", 10)), "quarn");
    const std::uint8_t bytes[] = {'q', 'u', 'a', 'r', 'n', 0};
    // The length passed includes the trailing zero byte, and the text stops before it.
    EXPECT_EQ(BytesToText(bytes, sizeof bytes), "quarn");
    // Both bounds of the range are inclusive: 12 and 13 lie in [12, 13], and 14 does not.
    EXPECT_TRUE(IsValueInRange(12, 12, 13));
    EXPECT_TRUE(IsValueInRange(13, 12, 13));
    EXPECT_FALSE(IsValueInRange(14, 12, 13));
}

TEST_F(DailyLog, FileSizeOfMissingFileIsZero) {
    // An absent file gives size 0, not an error. The three bytes written below give 3.
    EXPECT_EQ(FileSizeOf(programPath("nothing.bin")), 0);
    QFile f(programPath("three.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    EXPECT_EQ(FileSizeOf(programPath("three.bin")), 3);
}

TEST(ProcessCount, CountsOwnProcessWithoutRegardToCase) {
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The own executable is matched even when the name is given in upper case.
    EXPECT_GE(CountProcesses(own.toUpper()), 1);
    EXPECT_EQ(CountProcesses("no-such-program-here.exe"), 0);
    // Several names in one pass, each counted in its place.
    const QList<int> counts = CountOwnProcesses({"no-such-program-here", own, own.toLower()});
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[0], 0);
    EXPECT_GE(counts[1], 1);
    // The lower-case spelling finds the same processes as the name as given.
    EXPECT_EQ(counts[2], counts[1]);
}

// The kernel's short process name is cut at 15 bytes, which can fall inside a Cyrillic character.
TEST(ProcessCount, CountsProgramsWithLongAndNonLatinNames) {
    // The process id in each name keeps it unique to this run, so no other process can match.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // A long Latin name and a long Cyrillic name both pass 15 bytes, and the third is short.
    const QString names[] = {"kavroqr-count-probe-" + pid, "проверка-счёта-" + pid, "сч" + pid.right(3)};
    QTemporaryDir folder;
    for (const QString& name : names) {
        const QString copy = folder.filePath(name);
        // A copy of /bin/sleep runs under the chosen name, so the kernel sees exactly that program
        // name.
        ASSERT_TRUE(QFile::copy("/bin/sleep", copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        QProcess probe;
        probe.start(copy, {"30"});
        ASSERT_TRUE(probe.waitForStarted()) << name.toStdString();
        EXPECT_EQ(CountProcesses(name), 1) << name.toStdString();
        EXPECT_EQ(CountProcesses(name.toUpper()), 1) << name.toStdString();
        // Dropping the last character must match nothing, so a name is not found by its prefix.
        EXPECT_EQ(CountProcesses(name.left(name.size() - 1)), 0) << name.toStdString();
        // The probe is killed and waited for before the next name, so no earlier copy is still
        // counted.
        probe.kill();
        probe.waitForFinished();
    }
}

TEST(ScriptedDialogsTest, AnswersInOrderAndRecordsEachDialog) {
    QTemporaryFile recordFile;
    ASSERT_TRUE(recordFile.open());
    // The answers are used in call order: "no" for the question, a password, "<cancel>" for the
    // open dialog and a path for the save dialog.
    ScriptedDialogs dialogs({"no", "секрет", "<cancel>", "/tmp/a.conf"});
    dialogs.setRecordFile(recordFile.fileName());

    EXPECT_EQ(dialogs.message("Вопрос?", "Утилита настройки", 36), MsgResult::No);
    EXPECT_EQ(dialogs.password("Режим отладки", "Пароль"), std::optional<QString>("секрет"));
    // The "<cancel>" answer makes openFile return an empty string.
    EXPECT_EQ(dialogs.openFile({"/tmp/", "Файлы (*.conf)|*.conf", ""}), "");
    EXPECT_EQ(dialogs.saveFile({"/tmp/", "", "x.conf"}), "/tmp/a.conf");
    // Answers have run out: a question gets Yes, everything else is cancelled.
    EXPECT_EQ(dialogs.message("Ещё?", "Утилита настройки", 52), MsgResult::Yes);
    EXPECT_EQ(dialogs.password("Обслуживание", "Пароль"), std::nullopt);
    EXPECT_EQ(dialogs.message("Готово", "Информация", 64), MsgResult::Ok);

    // The record file holds one JSON object per line, and seven dialogs give seven lines.
    const QList<QByteArray> lines = recordFile.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 7);
    const auto line = [&](int i) { return QJsonDocument::fromJson(lines[i]).object(); };
    EXPECT_EQ(line(0).value("kind").toString(), "message");
    EXPECT_EQ(line(0).value("style").toInt(), 36);
    // A message records its result as a number. The password dialog below records the string "ok".
    EXPECT_EQ(line(0).value("result").toInt(), 7);
    EXPECT_EQ(line(1).value("result").toString(), "ok");
    // The password record holds its outcome only, never the typed text.
    EXPECT_FALSE(lines[1].contains(QString("секрет").toUtf8())) << "the password is never recorded";
    EXPECT_EQ(line(2).value("kind").toString(), "open-file");
    EXPECT_EQ(line(2).value("filter").toString(), "Файлы (*.conf)|*.conf");
    EXPECT_EQ(line(3).value("proposed").toString(), "x.conf");
    EXPECT_EQ(line(3).value("result").toString(), "/tmp/a.conf");
    // The password asked after the answers ran out is recorded as "cancel".
    EXPECT_EQ(line(5).value("result").toString(), "cancel");
    EXPECT_EQ(line(6).value("text").toString(), "Готово");
    // Records 0, 4 and 6 are message boxes shown without a detailed text.
    for (int i : {0, 4, 6})
        EXPECT_FALSE(line(i).contains("details")) << "only a box with a detailed text records one";
}

TEST(ScriptedDialogsTest, RecordsTheDetailedTextOfABox) {
    // No record file is set here, yet messages() still holds each box in memory.
    ScriptedDialogs dialogs({"yes"});
    EXPECT_EQ(dialogs.message("Записать?", "Утилита настройки", 36, "Ширина импульса: 10 → 20"),
              MsgResult::Yes);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].value("details").toString(), "Ширина импульса: 10 → 20");
    EXPECT_EQ(dialogs.messages()[0].value("text").toString(), "Записать?");
}

// Every error and warning box leaves one line in the day's log, so that the log tells what the
// user saw; questions and information do not.
TEST_F(DailyLog, FailureBoxesLeaveOneLineEach) {
    // One box per case, with the log line it should leave.
    struct Case {
        int style;
        const char* title;
        const char* text;
        const char* logged; // "" for none
    };
    // Styles 16 and 48 are logged and the others are not. In the third case a lone CR in the text
    // becomes a blank in the log, so the entry stays on one line.
    const Case cases[] = {
        {16, "Ошибка!", "Ошибка чтения, код: -13", "[Ошибка!] Ошибка чтения, код: -13"},
        {16, "Ошибка!", "Неверная длина ответа: 300", "[Ошибка!] Неверная длина ответа: 300"},
        {16, "Ошибка!", "В процессе обновления прошивки считывателя произошла ошибка!\rПроверьте подключение",
         "[Ошибка!] В процессе обновления прошивки считывателя произошла ошибка! Проверьте подключение"},
        {48, "Внимание!", "Файл \"a.conf\" отсутствует!", "[Внимание!] Файл \"a.conf\" отсутствует!"},
        {64, "Информация", "Экспорт успешно завершен.", ""},
        {36, "Утилита настройки", "Записать?", ""},
        {52, "Подтверждение", "Файл существует!\r\nЗаменить?", ""},
        {0, "Утилита настройки", "Утилита настройки уже запущена!", ""},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The name is taken from today's date, because a box logs under the current date and not a
        // fixed one.
        const QString file = programPath("Logs/" + DailyLogFileName(QDate::currentDate()));
        // The file is removed before each box, so the check below sees only that box's line.
        QFile::remove(file);
        // Every box gets a detailed text, yet the expected lines hold only the title in brackets
        // and the text, so details never reach the log.
        dialogs.message(c.text, c.title, c.style, "подробности");
        // An empty expectation means no log file may appear at all.
        if (*c.logged) {
            const QString log = DecodeLogText(readAll(file));
            EXPECT_EQ(log.count("\r\n"), 1);
            EXPECT_TRUE(log.endsWith(QStringLiteral(" > ") + c.logged + "\r\n")) << log.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}
