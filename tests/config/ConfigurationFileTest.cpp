/*
 * Checks the helpers that name, save and read configuration files. They build a proposed file name
 * from a timestamp and a card family, build the matching dialog filter, and force the .conf
 * extension onto a chosen path. Saving must write code-page bytes and replace an existing file
 * without leaving a temporary one. It must leave the old content in place when the target is a
 * folder or the write fails part way. Reading must drop a UTF-8 byte order mark and refuse
 * missing, folder and oversized files.
 */
#include "config/ConfigurationFile.h"
#include "base/AppError.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file never
// passes for one with empty content.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The name is yymmddhhmmss followed by the family's suffix, so 2026-03-04 05:06:07 gives
// 260304050607. Only families 0 and 1 have a suffix; 255 and 2 give empty names and filters. A
// filter is a description and a pattern joined by a bar.
TEST(ConfigFileNames, ByCardFamily) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(ProposedConfigFileName(when, 0), "260304050607_KavroQRVE.conf");
    EXPECT_EQ(ProposedConfigFileName(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 58)), 1),
              "091231235958_KavroQRVM.conf");
    EXPECT_EQ(ProposedConfigFileName(when, 255), "");
    EXPECT_EQ(ConfigFileFilter(0), "Файлы конфигурации KavroQR (*_KavroQRVE.conf)|*_KavroQRVE.conf");
    EXPECT_EQ(ConfigFileFilter(1), "Файлы конфигурации KavroQR (*_KavroQRVM.conf)|*_KavroQRVM.conf");
    EXPECT_EQ(ConfigFileFilter(2), "");
}

TEST(ConfigFileNames, TargetGetsTheConfExtension) {
    // Only the last suffix of the file name is replaced, so x.tar.gz becomes x.tar.conf. A dot in
    // a folder name does not count, a trailing dot is dropped, and a name already ending in .conf
    // stays as it is.
    const std::pair<QString, QString> cases[] = {
        {"/d/x.txt", "/d/x.conf"},           {"/d/x", "/d/x.conf"},         {"/d/x.conf", "/d/x.conf"},
        {"/d/x.tar.gz", "/d/x.tar.conf"},    {"/d.old/x", "/d.old/x.conf"}, {"/d/x.", "/d/x.conf"},
        {"x_KavroQRVE", "x_KavroQRVE.conf"},
    };
    for (const auto& [chosen, target] : cases)
        EXPECT_EQ(ConfigTargetFileName(chosen), target) << chosen.toStdString();
}

class ConfigFileSave : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test gets its own empty temporary
    // directory, which is removed afterwards.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ConfigFileSave, WritesAnsiBytesAndReplacesAnExistingFile) {
    const QString target = path("a.conf");
    // The old content is longer than the new, so any tail left over from writing in place would
    // show in the comparison below.
    WriteTestFile(target, "old content that is longer than the new one");
    SaveConfigurationFile(target, QStringLiteral(R"({"ProductKey":"Ж"})"));
    // The Cyrillic letter must come out as a single code-page byte, not as two UTF-8 bytes.
    EXPECT_EQ(contentOf(target), QByteArray("{\"ProductKey\":\"\xC6\"}"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.conf"}) << "no temporary file left";
}

TEST_F(ConfigFileSave, FailureRaisesAndLeavesWhatWasThere) {
    // A parent folder that does not exist makes the save throw EInOutError and creates nothing.
    EXPECT_THROW(SaveConfigurationFile(path("missing/a.conf"), "{}"), EInOutError);
    EXPECT_FALSE(QFile::exists(path("missing/a.conf")));

    // A folder named like a configuration file must be refused with a message quoting its path,
    // and what it holds must survive.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.conf"));
    WriteTestFile(path("folder.conf/inside"), "kept");
    try {
        SaveConfigurationFile(path("folder.conf"), "{}");
        ADD_FAILURE() << "a folder was written as a file";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.message(), "\"" + path("folder.conf") + "\" является папкой, а не файлом!");
    }
    EXPECT_EQ(contentOf(path("folder.conf/inside")), "kept");
}

#ifdef Q_OS_UNIX
// A write that fails half way (here: the file size limit of the process) must not cost the
// user the file being replaced.
TEST_F(ConfigFileSave, FailedWriteKeepsTheOldFile) {
    const QString target = path("a.conf");
    WriteTestFile(target, "old");
    // The process's file size limit is saved so that it can be restored once the save has been
    // tried.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; while the signal
    // is ignored the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // An 8-byte cap lets the 1000-character save start but not finish.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        SaveConfigurationFile(target, QString(1000, u'x'));
    } catch (const EInOutError& e) {
        threw = true;
        // The system's reason follows the file's name.
        EXPECT_EQ(e.message(), "Не удалось сохранить файл \"" + target + "\": File too large")
            << e.message().toStdString();
    }
    // The limit and the handler are restored before the checks, so later tests in the process do
    // not run under the 8-byte cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.conf"});
}

#endif

TEST_F(ConfigFileSave, ReadDecodesAndReportsFailures) {
    // The UTF-8 byte order mark in front of the object must be gone from the text that is read.
    WriteTestFile(path("a.conf"), "\xEF\xBB\xBF{\"ProductKey\":\"x\"}");
    EXPECT_EQ(ReadConfigurationFile(path("a.conf")), R"({"ProductKey":"x"})");

    // One byte over 1 MiB, which the read must refuse as too large rather than load.
    WriteTestFile(path("big.conf"), QByteArray(1024 * 1024 + 1, ' '));
    // A missing file and the directory itself both fail at opening and share one message form; the
    // oversized file gets its own message.
    const std::pair<QString, QString> failures[] = {
        {path("none.conf"), "не удалось открыть файл \"" + path("none.conf") + "\""},
        {dir.path(), "не удалось открыть файл \"" + dir.path() + "\""},
        {path("big.conf"), "файл \"" + path("big.conf") + "\" слишком велик для файла конфигурации"},
    };
    for (const auto& [file, message] : failures) {
        try {
            ReadConfigurationFile(file);
            ADD_FAILURE() << file.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

} // namespace
