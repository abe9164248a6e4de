/*
 * Checks reading the default configuration archive, a password-protected ZIP whose single entry is
 * decoded as ANSI text. On failure the reader shows exactly one error box that names the archive
 * and the cause, and it leaves the text empty. The shipped archives for both card families must be
 * readable, accepted by the import, and rebuilt byte for byte by the archive tool from their JSON
 * sources. The tool must strip blanks outside strings and refuse JSON that is not an object.
 */
#include "config/DefaultConfArchive.h"
#include "ZipWriter.h"
#include "config/EncryptedZipFile.h"
#include "config/QRReader.h"
#include "dialogs/Report.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DefaultConfArchive : public TestEnvironment {
protected:
    // Writes a one-entry archive holding default.conf, encrypted with the given password, into the
    // environment's program folder, and returns its path.
    QString writeArchive(const QByteArray& content, const QByteArray& password) {
        const QString path = programPath("default_KavroQRE.dat");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zipwriter::SingleEntryArchive("default.conf", content, password));
        return path;
    }
};

TEST_F(DefaultConfArchive, ReadsTheEntryAsAnsiText) {
    const QString path = writeArchive("{\"ProductKey\":\"\xC6\"}", DefaultConfArchivePassword);
    // The stale text shows whether the call overwrites its output, which it must do on success and
    // on failure alike.
    QString text = "stale";
    EXPECT_TRUE(Reported(ReadDefaultConfArchive(path, DefaultConfArchivePassword, text)));
    EXPECT_EQ(text, R"({"ProductKey":"Ж"})");
    // A successful read shows no dialog at all.
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(DefaultConfArchive, ShowsOneErrorBoxEndingWithTheMessage) {
    const QString path = writeArchive("{}", "AnotherPassword");
    const std::pair<QString, QString> cases[] = {
        {path, "неверный пароль"}, {programPath("missing.dat"), ""}, // libzip's own message
    };
    for (const auto& [archive, message] : cases) {
        // Records are cleared per case, so the single-box check sees only this archive's dialogs.
        dialogs.clearRecords();
        QString text = "stale";
        EXPECT_FALSE(Reported(ReadDefaultConfArchive(archive, DefaultConfArchivePassword, text)));
        EXPECT_EQ(text, "");
        const auto boxes = dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        const QString prefix = "При разархивации файла \"" + archive + "\" произошла ошибка: ";
        const QString shown = boxes[0].value("text").toString();
        EXPECT_TRUE(shown.startsWith(prefix)) << shown.toStdString();
        EXPECT_GT(shown.size(), prefix.size());
        // An empty expected message means only the prefix and a non-empty cause are checked.
        if (!message.isEmpty()) {
            EXPECT_EQ(shown, prefix + message);
        }
        EXPECT_EQ(boxes[0].value("title").toString(), "Ошибка!");
        EXPECT_EQ(boxes[0].value("style").toInt(), 16);
    }
}

// The archives the build ships: readable with the program's password, accepted by the import,
// leaving the reader's product key alone, and written reproducibly by the tool.
TEST_F(DefaultConfArchive, ShippedArchivesAreUsable) {
    const std::pair<const char*, int> families[] = {{"E", 26}, {"M", 34}};
    for (const auto& [family, wiegand] : families) {
        const QString name = QStringLiteral("default_KavroQR%1").arg(family);
        const QString shipped = QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/") + name + ".dat";
        QString text;
        ASSERT_TRUE(Reported(ReadDefaultConfArchive(shipped, DefaultConfArchivePassword, text))) << family;
        TQRReader reader;
        reader.FProductKey = "QUARN";
        EXPECT_TRUE(reader.ImportConfiguration(text)) << family;
        // The import must leave the key that was set beforehand unchanged.
        EXPECT_EQ(reader.FProductKey, "QUARN");
        EXPECT_EQ(reader.FWiegandFormat, wiegand);
        EXPECT_FALSE(text.contains(u' ') || text.contains(u'\n')) << "one line without blanks";

        const QString again = programPath(name + ".dat");
        const QString source = QStringLiteral(KAVROQR_SOURCE_DIR "/data/defaults/") + name + ".json";
        // The tool run on the JSON source must reproduce the shipped bytes exactly.
        EXPECT_EQ(QProcess::execute(DEFAULT_ARCHIVE_TOOL, {source, again}), 0);
        EXPECT_EQ(contentOf(again), contentOf(shipped)) << family;
    }
}

TEST_F(DefaultConfArchive, ToolKeepsBlanksInsideStrings) {
    const QString source = programPath("in.json");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Blanks, tabs and CR LF between tokens must go, while the blank, the escaped quote and the
    // backslash inside the string must stay.
    f.write("{\n  \"ProductKey\" : \"A \\\" B\\\\\",\r\n\t\"Baud\": 1\n}\n");
    f.close();
    const QString target = programPath("out.dat");
    ASSERT_EQ(QProcess::execute(DEFAULT_ARCHIVE_TOOL, {source, target}), 0);
    TEncryptedZipFile zip(DefaultConfArchivePassword);
    zip.Open(target);
    EXPECT_EQ(zip.Read(0), R"({"ProductKey":"A \" B\\","Baud":1})");

    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A JSON array is valid JSON but not an object, so the tool must exit with a nonzero code.
    f.write("[1, 2]");
    f.close();
    EXPECT_NE(QProcess::execute(DEFAULT_ARCHIVE_TOOL, {source, target}), 0) << "not an object";
}

} // namespace
