/*
 * Tests IniFile, which reads and writes INI text while keeping the file's bytes unchanged apart
 * from the one value written. A fixture gives each test a fresh temporary folder and byte-level
 * read and write of the settings file, so every expectation is checked on raw bytes. ReadString
 * takes a section, a key and a default that it returns when either is absent. WriteString saves at
 * once and reports failure with false, and parsing with FromBytes then writing with ToBytes must
 * give any input back unchanged.
 */
#include "maintenance/IniFile.h"
#include "QtPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class IniFileTest : public ::testing::Test {
protected:
    // Each test's file lives in its own temporary folder, so tests never see each other's files.
    QString path() const { return dir.filePath("KavroQR.ini"); }
    void write(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read() const {
        QFile file(path());
        // "<missing>" lets a test tell a file that was never written from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};
} // namespace

TEST_F(IniFileTest, MissingFileReadsDefaults) {
    IniFile ini(path());
    EXPECT_FALSE(ini.exists());
    // With no file at all, every lookup yields the default given.
    EXPECT_EQ(ini.ReadString("autoupdate", "enabled", "ERROR"), "ERROR");
}

TEST_F(IniFileTest, ReadsValuesAsWritten) {
    // The file is built to trip a parser: keys before any section, a bracketed section name with
    // blanks and other case, a repeated key, a commented key inside the section, and a second
    // section with the same name.
    const QByteArray file = "; enabled=0 in a comment\r\n"
                            "enabled=2\r\n"
                            "[other]\r\n"
                            "enabled=3\r\n"
                            "[ AutoUpdate ]\r\n"
                            "  ENABLED =1 \r\n"
                            "enabled=4\r\n"
                            ";DistributionFileName=commented.exe\r\n"
                            "DistributionDir=\\\\server\\share=1\\\r\n"
                            "DistributionFileName=\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0.exe\r\n"
                            "Empty=\r\n"
                            "[autoupdate]\r\n"
                            "Later=5";
    write(file);
    const IniFile ini(path());
    ASSERT_TRUE(ini.exists());
    // Section and key names match without regard to case or to blanks around them. A commented
    // line is not read as a key.
    const struct {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"autoupdate", "enabled", "1 "}, // blanks belong to the value; the first of two keys counts
        {"AUTOUPDATE", "Enabled", "1 "},
        {"other", "enabled", "3"},
        {"autoupdate", "DistributionDir", "\\\\server\\share=1\\"}, // split at the first "="
        {"autoupdate", "DistributionFileName", QStringLiteral("Установка.exe")},
        {"autoupdate", "Empty", ""},
        {"autoupdate", "Later", "ERROR"}, // only the first section of a name is read
        {"autoupdate", "Missing", "ERROR"},
        {"absent", "enabled", "ERROR"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "ERROR"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, WritingChangesOnlyTheOneValue) {
    // Each case writes the same stamp key into the autoupdate section. New lines follow the file's
    // own line ends, CR LF or LF, and every other byte stays where it was.
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"replaces the value, keeps its key's spelling",
         "; settings\r\n[autoupdate]\r\nenabled = 1 \r\n  distributionfiledatechange =old\r\n\r\n[x]\r\na=b",
         "; settings\r\n[autoupdate]\r\nenabled = 1 \r\n  distributionfiledatechange =01.02.26 "
         "03:04:05\r\n\r\n"
         "[x]\r\na=b"},
        {"adds the key after the section's last line",
         "[autoupdate]\nenabled=1\nDistributionDir=/srv\n\n; next\n[x]\na=b\n",
         "[autoupdate]\nenabled=1\nDistributionDir=/srv\nDistributionFileDateChange=01.02.26 03:04:05\n\n"
         "; next\n[x]\na=b\n"},
        {"adds the key to a last section without a final line break",
         "[x]\r\na=b\r\n[autoupdate]\r\nenabled=1",
         "[x]\r\na=b\r\n[autoupdate]\r\nenabled=1\r\nDistributionFileDateChange=01.02.26 03:04:05\r\n"},
        {"adds the section at the end", "[x]\na=b",
         "[x]\na=b\n[autoupdate]\nDistributionFileDateChange=01.02.26 03:04:05\n"},
        {"keeps a UTF-8 mark", "\xEF\xBB\xBF[autoupdate]\r\nDistributionFileDateChange=\r\n",
         "\xEF\xBB\xBF[autoupdate]\r\nDistributionFileDateChange=01.02.26 03:04:05\r\n"},
        // A lone CR at the end stays part of its line: LF after it would make "1" + CR read "1".
        {"keeps a last line's lone CR (LF file)", "[autoupdate]\nenabled=1\r",
         "[autoupdate]\nenabled=1\r\r\nDistributionFileDateChange=01.02.26 03:04:05\n"},
        {"keeps a last line's lone CR (CR LF file)", "[autoupdate]\r\nenabled=1\r",
         "[autoupdate]\r\nenabled=1\r\r\nDistributionFileDateChange=01.02.26 03:04:05\r\n"},
        {"keeps a lone CR before a new section", "[x]\nenabled=1\r",
         "[x]\nenabled=1\r\r\n[autoupdate]\nDistributionFileDateChange=01.02.26 03:04:05\n"},
    };
    for (const auto& c : cases) {
        write(c.before);
        IniFile ini(path());
        // The enabled value is read before the write and again from a fresh reader afterwards, so
        // the write must not disturb the other keys.
        const QString enabledBefore = ini.ReadString("autoupdate", "enabled", "ERROR");
        EXPECT_TRUE(ini.WriteString("autoupdate", "DistributionFileDateChange", "01.02.26 03:04:05"))
            << c.name;
        EXPECT_EQ(read(), c.after) << c.name;
        const IniFile after(path());
        EXPECT_EQ(after.ReadString("autoupdate", "DistributionFileDateChange", "ERROR"), "01.02.26 03:04:05")
            << c.name;
        EXPECT_EQ(after.ReadString("autoupdate", "enabled", "ERROR"), enabledBefore) << c.name;
        // Parsing and writing the untouched bytes must reproduce them exactly, whatever their line
        // ends, mark or missing final line break.
        EXPECT_EQ(IniFile::FromBytes(c.before).ToBytes(), c.before) << c.name;
    }
}

TEST_F(IniFileTest, WritingCreatesAMissingFile) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString("autoupdate", "DistributionFileDateChange", "01.02.26 03:04:05"));
    EXPECT_TRUE(ini.exists());
    // A file created from nothing uses CR LF line ends.
    EXPECT_EQ(read(), "[autoupdate]\r\nDistributionFileDateChange=01.02.26 03:04:05\r\n");
}

TEST_F(IniFileTest, SaveIntoAMissingFolderFails) {
    IniFile ini(dir.filePath("no-such-folder/KavroQR.ini"));
    // When the save fails, WriteString returns false and no file is left behind.
    EXPECT_FALSE(ini.WriteString("autoupdate", "DistributionFileDateChange", "x"));
    EXPECT_FALSE(ini.exists());
}
