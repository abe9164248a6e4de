// The recording script as an unattended run gets it from its environment: the record file, the
// answer file, and what happens when either cannot be used.
#include "access/Passwords.h"
#include "log/DailyLog.h"
#include "maintenance/QtPrint.h"
#include "support/WindowHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringDecoder>
#include <functional>

// Readable failure messages for the records.
static void PrintTo(const QJsonObject& object, std::ostream* os) {
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
// A QJsonDocument cannot hold a bare value, so the value is wrapped in a one-element array. A
// string then prints as ["text"], and a cancelled password as [null].
static void PrintTo(const QJsonValue& value, std::ostream* os) {
    *os << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {
// Every file request passes this filter, and every file record is expected to repeat it unchanged.
const QString ConfFilter = "Файлы конфигурации (*_KavroQRVE.conf)|*_KavroQRVE.conf";

// Gives an empty array when the file cannot be opened. recordLines then turns that into zero
// records.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected object for one message box. In the steps table, No pairs with result 7, Yes with 6
// and Ok with 1.
QJsonObject messageRecord(int style, const QString& title, const QString& text, int result) {
    return {{"kind", "message"}, {"style", style}, {"title", title}, {"text", text}, {"result", result}};
}
// Result is only "ok" or "cancel", never the typed text. The instruction is fixed because every
// password call here passes "Пароль".
QJsonObject passwordRecord(const QString& title, const QString& result) {
    return {{"kind", "password"}, {"title", title}, {"instruction", "Пароль"}, {"result", result}};
}
// Kind is "open-file" or "save-file". Folder is fixed because every file request in the table uses
// /tmp/Conf/.
QJsonObject fileRecord(const QString& kind, const QString& proposed, const QString& result) {
    return {{"kind", kind},
            {"folder", "/tmp/Conf/"},
            {"filter", ConfFilter},
            {"proposed", proposed},
            {"result", result}};
}
} // namespace

// A scratch folder for the script's files and the two variables, cleared again afterwards.
class ScriptFromEnvironment : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // Every record and answer path is built inside this temporary folder, so an invalid one
        // stops the test at once.
        ASSERT_TRUE(work.isValid());
    }
    void TearDown() override {
        // Both variables are cleared, so a later test never picks up this test's script.
        qunsetenv("KAVROQR_DIALOGS");
        qunsetenv("KAVROQR_ANSWERS");
        TestEnvironment::TearDown();
    }

    // The script for a record file and an answer file with this content.
    std::unique_ptr<ScriptedDialogs> script(const QString& recordFile, const QByteArray& answers) {
        // The answer file is written before the variables point at it and before the script is
        // built from them.
        WriteTestFile(answerFile(), answers);
        qputenv("KAVROQR_DIALOGS", recordFile.toUtf8());
        qputenv("KAVROQR_ANSWERS", answerFile().toUtf8());
        return ScriptedDialogs::fromEnvironment();
    }

    QString recordFile() const { return work.filePath("dialogs.jsonl"); }
    QString answerFile() const { return work.filePath("answers.txt"); }
    // A file that ends in '\n' splits into a trailing empty piece, which the expectation checks
    // and removeLast drops. A missing file gives one empty piece and so zero lines.
    QList<QByteArray> recordLines() const {
        QList<QByteArray> lines = readAll(recordFile()).split('\n');
        EXPECT_TRUE(lines.last().isEmpty()) << "every record ends its line";
        lines.removeLast();
        return lines;
    }
    QString dailyLog() const {
        // The daily log is read from AppPaths::logDir(), where the script writes its line about an
        // unreadable answer file.
        return DecodeLogText(readAll(AppPaths::logDir() + DailyLogFileName(QDate::currentDate())));
    }

    QTemporaryDir work;
};

// An unset variable and an empty one both give no script, even though a usable answer file is
// named.
TEST_F(ScriptFromEnvironment, NothingWithoutARecordFile) {
    WriteTestFile(answerFile(), "no\n");
    qputenv("KAVROQR_ANSWERS", answerFile().toUtf8());
    qunsetenv("KAVROQR_DIALOGS");
    EXPECT_EQ(ScriptedDialogs::fromEnvironment(), nullptr);
    qputenv("KAVROQR_DIALOGS", "");
    EXPECT_EQ(ScriptedDialogs::fromEnvironment(), nullptr);
}

// Answers are taken one per prompting dialog, in order; information, error and plain boxes take
// none. "no" gives No, and "<cancel>" cancels. " Yes " gives Yes, so spaces around an answer are
// ignored. A path given to a question gives No. Once the eight answers are used up, a style-52
// question gives Yes, while a password or file dialog is cancelled.
TEST_F(ScriptFromEnvironment, RecordsOneUtf8LinePerDialogAndAnswersInOrder) {
    const QString password = "пароль 7";
    const auto dialogs = script(recordFile(), ("no\n<cancel>\n" + password +
                                               "\n<cancel>\n/tmp/Conf/a b.conf\n"
                                               "<cancel>\n Yes \n/tmp/Conf/misplaced.conf\n")
                                                  .toUtf8());
    ASSERT_NE(dialogs, nullptr);
    using Call = std::function<QJsonValue()>;
    // The table holds deferred calls so they run in table order inside the loop. Note that message
    // takes (text, title, style), the reverse of the table's order.
    const auto message = [&](int style, const QString& title, const QString& text) -> Call {
        return [=, &dialogs] { return dialogs->message(text, title, style); };
    };
    const auto askPassword = [&](const QString& title) -> Call {
        return [=, &dialogs] {
            const auto typed = dialogs->password(title, "Пароль");
            // A cancelled prompt becomes a null JSON value, so it compares equal to QJsonValue()
            // in the table.
            return typed ? QJsonValue(*typed) : QJsonValue();
        };
    };
    const FileDialogRequest open{"/tmp/Conf/", ConfFilter, ""};
    // Only the save request proposes a name, which comes back in the record as "proposed". The
    // open request's empty name is recorded as "".
    const FileDialogRequest save{"/tmp/Conf/", ConfFilter, "Вход_KavroQRVE.conf"};
    // The "\r" inside the text must come back unchanged in the record's text.
    const QString changed =
        "Конфигурация считывателя изменена!\rЗаписать параметры конфигурации в считыватель?";
    const QString exists = "Файл \"/tmp/Conf/a b.conf\" существует!\r\nЗаменить?";
    const struct {
        const char* name;
        Call call;
        QJsonValue returned;
        QJsonObject record;
    } steps[] = {
        {"question, no", message(36, "Утилита настройки", "Отключиться от считывателя?"), MsgResult::No,
         messageRecord(36, "Утилита настройки", "Отключиться от считывателя?", 7)},
        {"information takes no answer", message(64, "Информация", "Готово\rстрока"), MsgResult::Ok,
         messageRecord(64, "Информация", "Готово\rстрока", 1)},
        {"question, cancelled", message(52, "Внимание!", exists), MsgResult::No,
         messageRecord(52, "Внимание!", exists, 7)},
        {"password", askPassword("Режим отладки"), password, passwordRecord("Режим отладки", "ok")},
        {"password, cancelled", askPassword("Обслуживание"), QJsonValue(),
         passwordRecord("Обслуживание", "cancel")},
        {"open file", [&] { return QJsonValue(dialogs->openFile(open)); }, "/tmp/Conf/a b.conf",
         fileRecord("open-file", "", "/tmp/Conf/a b.conf")},
        {"save file, cancelled", [&] { return QJsonValue(dialogs->saveFile(save)); }, "",
         fileRecord("save-file", "Вход_KavroQRVE.conf", "")},
        {"question, yes", message(36, "Подтверждение", changed), MsgResult::Yes,
         messageRecord(36, "Подтверждение", changed, 6)},
        {"question, misplaced answer", message(36, "Утилита настройки", "Завершить работу программы?"),
         MsgResult::No, messageRecord(36, "Утилита настройки", "Завершить работу программы?", 7)},
        // The answers have run out.
        {"question, run out", message(52, "Внимание!", exists), MsgResult::Yes,
         messageRecord(52, "Внимание!", exists, 6)},
        {"password, run out", askPassword("Обслуживание"), QJsonValue(),
         passwordRecord("Обслуживание", "cancel")},
        {"open file, run out", [&] { return QJsonValue(dialogs->openFile(open)); }, "",
         fileRecord("open-file", "", "")},
        {"error", message(16, "Ошибка!", "Ошибка чтения, код: -13"), MsgResult::Ok,
         messageRecord(16, "Ошибка!", "Ошибка чтения, код: -13", 1)},
        {"plain box", message(0, "Утилита настройки", "Утилита настройки уже запущена!"), MsgResult::Ok,
         messageRecord(0, "Утилита настройки", "Утилита настройки уже запущена!", 1)},
    };
    // Order matters: each call takes the next unused answer, so moving a step changes what every
    // later step receives.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.call(), step.returned);
    }

    // The raw bytes are kept so the whole file can also be checked as UTF-8 below.
    const QByteArray bytes = readAll(recordFile());
    const QList<QByteArray> lines = recordLines();
    // There is one record line per dialog, including the information, error and plain boxes that
    // took no answer.
    ASSERT_EQ(lines.size(), qsizetype(std::size(steps)));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        QJsonParseError error;
        const QJsonDocument line = QJsonDocument::fromJson(lines[qsizetype(i)], &error);
        // Each line must be a complete JSON document on its own.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[qsizetype(i)].toStdString();
        EXPECT_EQ(line.object(), steps[i].record) << lines[qsizetype(i)].toStdString();
    }
    // UTF-8 as it is, readable by any script, and never the password.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(decoded.contains("\"title\":\"Информация\""));
    EXPECT_FALSE(decoded.contains(password));
}

// Each case builds a fresh script, and two password calls read its first two answers. A byte order
// mark and "\r\n" ends are dropped, and a last line with no end still counts. An empty line is an
// empty answer, not a cancel. An empty file has no answers, so both prompts are cancelled.
TEST_F(ScriptFromEnvironment, ReadsAnswersAsWrittenOnAnySystem) {
    const struct {
        const char* name;
        QByteArray answers;
        std::optional<QString> first;
        std::optional<QString> second;
    } cases[] = {
        {"line feeds", "один\nдва\n", "один", "два"},
        {"Windows line ends", "один\r\nдва\r\n", "один", "два"},
        {"byte order mark", "\xEF\xBB\xBFодин\nдва\n", "один", "два"},
        {"no line end at the end", "один\nдва", "один", "два"},
        {"an empty line is an answer", "\nдва\n", "", "два"},
        {"empty file", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialogs = script(recordFile(), c.answers);
        ASSERT_NE(dialogs, nullptr);
        EXPECT_EQ(dialogs->password("Режим отладки", "Пароль"), c.first);
        EXPECT_EQ(dialogs->password("Режим отладки", "Пароль"), c.second);
    }
    // A byte order mark does not turn the first "no" into something else, and so into Yes.
    const auto dialogs = script(recordFile(), "\xEF\xBB\xBFno\r\n");
    EXPECT_EQ(dialogs->message("Заменить?", "Внимание!", 52), MsgResult::No);
}

// Two answer paths that cannot be read are tried: a file in a missing folder, and a folder. Both
// passes record into the same file.
TEST_F(ScriptFromEnvironment, AnUnreadableAnswerFileDeclinesEveryDialogAndIsLogged) {
    const QString missing = work.filePath("no-such-folder/answers.txt");
    const QString folder = work.filePath("answers-folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& answers : {missing, folder}) {
        SCOPED_TRACE(answers.toStdString());
        qputenv("KAVROQR_DIALOGS", recordFile().toUtf8());
        qputenv("KAVROQR_ANSWERS", answers.toUtf8());
        const auto dialogs = ScriptedDialogs::fromEnvironment();
        ASSERT_NE(dialogs, nullptr);

        // An unreadable file declines questions with No, even the style-52 one. When answers
        // merely ran out, that question gave Yes.
        EXPECT_EQ(dialogs->message("Записать параметры конфигурации в считыватель?", "Подтверждение", 36),
                  MsgResult::No);
        EXPECT_EQ(dialogs->message("Заменить?", "Внимание!", 52), MsgResult::No);
        EXPECT_EQ(dialogs->password("Обслуживание", "Пароль"), std::nullopt);
        EXPECT_EQ(dialogs->saveFile({"/tmp/", ConfFilter, "x.conf"}), "");
        // The information box still gives Ok and records result 1.
        EXPECT_EQ(dialogs->message("Готово", "Информация", 64), MsgResult::Ok);
        EXPECT_EQ(dialogs->records().back().value("result").toInt(), 1);
        // The log names the unreadable path in quotes, and the line ends with "\r\n".
        EXPECT_TRUE(dailyLog().contains(" > Не могу прочитать файл ответов \"" + answers + "\"\r\n"));
    }
    // Both scripts add to the one record file, 5 records each, which makes 10 lines.
    EXPECT_EQ(recordLines().size(), 10);
}

TEST_F(ScriptFromEnvironment, ARecordFileThatCannotBeWrittenLosesOnlyTheRecord) {
    const QString folder = work.filePath("records-folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& record : {work.filePath("no-such-folder/dialogs.jsonl"), folder}) {
        SCOPED_TRACE(record.toStdString());
        // The answers are "no", then the password "kavro", then nothing more.
        const auto dialogs = script(record, "no\nkavro\n");
        // Still no dialog on screen: an unattended run never stops at a box nobody sees.
        ASSERT_NE(dialogs, nullptr);

        EXPECT_EQ(dialogs->message("Заменить?", "Внимание!", 52), MsgResult::No);
        EXPECT_EQ(dialogs->password("Обслуживание", "Пароль"), "kavro");
        // The answers are used up by now, so this style-52 question gives Yes, as in the run-out
        // case.
        EXPECT_EQ(dialogs->message("Заменить?", "Внимание!", 52), MsgResult::Yes);
        // All three records are still kept in memory, although none reach the disk.
        EXPECT_EQ(dialogs->records().size(), 3u);
    }
    // The script does not create the missing folder, and it leaves the existing folder a folder.
    EXPECT_FALSE(QFileInfo::exists(work.filePath("no-such-folder")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The developer password typed by a script reaches the window and no file.
class ScriptedPassword : public WindowHarness {
protected:
    void TearDown() override {
        // The stored developer digest is cleared so later tests start without a developer
        // password.
        SetStoredDigest(TAccess::Developer, QString());
        qunsetenv("KAVROQR_DIALOGS");
        qunsetenv("KAVROQR_ANSWERS");
        WindowHarness::TearDown();
    }
    QTemporaryDir work;
    // Held by the fixture so the object passed to Dialogs::install lives for the whole test.
    std::unique_ptr<ScriptedDialogs> script;
};

TEST_F(ScriptedPassword, OpensTheDeveloperModeWithoutWritingThePasswordAnywhere) {
    const QString password = "kavro-test-dev";
    // Only the digest of the password is stored, not the password itself.
    SetStoredDigest(TAccess::Developer, PasswordDigest(password));
    // The answer has a leading space, yet developer mode opens with the unspaced password's
    // digest, so the answer is trimmed.
    WriteTestFile(work.filePath("answers.txt"), (" " + password + "\n").toUtf8());
    qputenv("KAVROQR_DIALOGS", work.filePath("dialogs.jsonl").toUtf8());
    qputenv("KAVROQR_ANSWERS", work.filePath("answers.txt").toUtf8());
    script = ScriptedDialogs::fromEnvironment();
    ASSERT_NE(script, nullptr);
    Dialogs::install(script.get());
    show();

    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+Insert on the close button leads to the password prompt, then to the information
    // box recorded below.
    QApplication::sendEvent(form->btnClose, &insert);

    EXPECT_EQ(form->DeveloperMode(), modeDeveloper);
    // trimmed drops the last newline, so the split gives exactly the records.
    const QList<QByteArray> lines = readAll(work.filePath("dialogs.jsonl")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(lines[0]).object(), passwordRecord("Режим отладки", "ok"));
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object(),
              messageRecord(64, "Информация", "Режим отладки включен!", 1));
    // The window is destroyed first, so the scan also covers whatever it writes when it closes.
    form.reset();
    // Every file under the program folder, at any depth, must lack the password's UTF-8 bytes.
    QDirIterator files(programDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(readAll(file).contains(password.toUtf8())) << file.toStdString();
    }
}
