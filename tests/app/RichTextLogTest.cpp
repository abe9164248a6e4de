/*
 * Tests AddLogLine on a QTextEdit. Each call appends one block that ends in " > text" and carries
 * the given colour, and the same plain line is appended to today's file in the program folder's
 * Logs subfolder. A null widget leads to no writing at all. A Logs folder that cannot be created
 * is reported as a second line in the widget. After a burst of lines, the widget's updates must be
 * enabled again once events are processed.
 */
#include "widgets/RichTextLog.h"
#include "log/DailyLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QTextEdit>

class RichTextLog : public TestEnvironment {
protected:
    // Reads today's log file and decodes it with DecodeLogText. A file that cannot be opened gives
    // an empty string, which then splits into no lines.
    QString dailyLog() {
        QFile f(programPath("Logs/" + DailyLogFileName(QDate::currentDate())));
        return f.open(QIODevice::ReadOnly) ? DecodeLogText(f.readAll()) : QString();
    }
    // Each AddLogLine call makes one block, so block n is the n-th line. Its colour is read from
    // the foreground of the block's first fragment.
    static QColor colourOfBlock(const QTextEdit& log, int block) {
        return log.document()->findBlockByNumber(block).begin().fragment().charFormat().foreground().color();
    }
};

TEST_F(RichTextLog, AppendsColouredLinesAndMirrorsThemIntoTheDailyLog) {
    // This line is written before any widget exists. It must still come first in the day's file,
    // ahead of the two lines added on screen.
    ASSERT_TRUE(WriteLogFileLine("раньше"));
    QTextEdit log;
    AddLogLine(&log, "Отключите считыватель", QColor(109, 109, 109));
    AddLogLine(&log, "Ошибка", QColor(255, 0, 0));

    const QStringList lines = log.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" > Отключите считыватель"));
    EXPECT_TRUE(lines[1].endsWith(" > Ошибка"));
    EXPECT_EQ(colourOfBlock(log, 0), QColor(109, 109, 109));
    EXPECT_EQ(colourOfBlock(log, 1), QColor(255, 0, 0));

    // The day's earlier lines stay; the on-screen lines follow as plain lines.
    const QStringList file = dailyLog().split("\r\n", Qt::SkipEmptyParts);
    // One earlier line plus two on-screen lines gives 3. SkipEmptyParts drops the empty piece
    // after the final "\r\n".
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file[0].endsWith(" > раньше"));
    // The file line equals the whole widget line, including everything before " > ".
    EXPECT_EQ(file[1], lines[0]);
    EXPECT_EQ(file[2], lines[1]);
}

TEST_F(RichTextLog, WithoutALogNothingIsWritten) {
    AddLogLine(nullptr, "никуда", Qt::red);
    // Not even the Logs folder is created when there is no widget.
    EXPECT_FALSE(QFile::exists(programPath("Logs")));
}

TEST_F(RichTextLog, AnUncreatableLogFolderIsSaidOnScreen) {
    // A plain file named Logs takes the folder's name, so the folder cannot be created.
    QFile blocker(programPath("Logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTextEdit log;
    AddLogLine(&log, "строка", Qt::gray);
    const QStringList lines = log.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(" > Не могу создать директорию \"" + AppPaths::programDir() + "\""));
}

// A burst of lines is drawn in one go once the burst pauses: the log does not stay undrawn.
TEST_F(RichTextLog, ABurstOfLinesIsDrawnOnceItPauses) {
    QTextEdit log;
    log.show();
    for (int i = 0; i < 20; ++i)
        AddLogLine(&log, QString::number(i), QColor(109, 109, 109));
    // All 20 blocks are in the document at once, whether or not the widget has drawn them yet.
    EXPECT_EQ(log.document()->blockCount(), 20);
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop in 10 ms slices for at most 2000 ms, waiting for updates to be enabled
    // again.
    while (!log.updatesEnabled() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(log.updatesEnabled());
}
