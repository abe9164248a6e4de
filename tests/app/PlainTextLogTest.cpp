#include "widgets/PlainTextLog.h"
#include "log/DailyLog.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

class PlainTextLogTest : public TestEnvironment {
protected:
    QString dailyLog() {
        QFile f(programPath("Logs/" + DailyLogFileName(QDate::currentDate())));
        return f.open(QIODevice::ReadOnly) ? DecodeLogText(f.readAll()) : QString();
    }
    static QColor colourOfBlock(const QPlainTextEdit& log, int block) {
        return log.document()->findBlockByNumber(block).begin().fragment().charFormat().foreground().color();
    }
};

TEST_F(PlainTextLogTest, AppendsColouredLinesAndMirrorsThemIntoTheDailyLog) {
    ASSERT_TRUE(WriteLogFileLine("раньше"));
    QPlainTextEdit log;
    PlainTextLog writer(log);
    writer.add("Отключите считыватель", QColor(109, 109, 109));
    writer.add("Ошибка", QColor(255, 0, 0));
    writer.flush();

    const QStringList lines = log.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" > Отключите считыватель"));
    EXPECT_TRUE(lines[1].endsWith(" > Ошибка"));
    EXPECT_EQ(colourOfBlock(log, 0), QColor(109, 109, 109));
    EXPECT_EQ(colourOfBlock(log, 1), QColor(255, 0, 0));

    // The day's earlier lines stay; the on-screen lines follow as plain lines.
    const QStringList file = dailyLog().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(file.size(), 3);
    EXPECT_TRUE(file[0].endsWith(" > раньше"));
    EXPECT_EQ(file[1], lines[0]);
    EXPECT_EQ(file[2], lines[1]);
}

TEST_F(PlainTextLogTest, AnUncreatableLogFolderIsSaidOnScreen) {
    QFile blocker(programPath("Logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QPlainTextEdit log;
    PlainTextLog writer(log);
    writer.add("строка", Qt::gray);
    const QStringList lines = log.toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(" > Не могу создать директорию \"" + AppPaths::programDir() + "\""));
}

// A burst of lines enters the document in one go, once the burst pauses or the log is flushed:
// the log neither stays undrawn nor loses a line, and the last line is known all along.
TEST_F(PlainTextLogTest, ABurstOfLinesEntersTheDocumentOnceItPausesOrIsFlushed) {
    for (const bool waitForTheDrawing : {true, false}) {
        SCOPED_TRACE(waitForTheDrawing ? "drawn" : "flushed");
        QPlainTextEdit log;
        log.show();
        PlainTextLog writer(log);
        for (int i = 0; i < 20; ++i) {
            writer.add(QString::number(i), QColor(109, 109, 109));
            EXPECT_TRUE(writer.lastLine().endsWith(" > " + QString::number(i)));
        }
        if (waitForTheDrawing) {
            QElapsedTimer waited;
            waited.start();
            while (log.document()->blockCount() < 20 && waited.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            writer.flush();
        }
        const QStringList lines = log.toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 20);
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(lines[i].endsWith(" > " + QString::number(i))) << lines[i].toStdString();
        EXPECT_EQ(log.document()->lastBlock().text(), writer.lastLine());
        // What is cleared is gone, held back or not.
        writer.add("ещё", Qt::gray);
        writer.clear();
        writer.flush();
        EXPECT_TRUE(log.toPlainText().isEmpty());
        EXPECT_TRUE(writer.lastLine().isEmpty());
    }
}

// On a visible log the caret ends at the last line even when the technician put it elsewhere,
// the newest line is in view, and a long line does not push the start of the lines out of view.
TEST_F(PlainTextLogTest, AVisibleLogShowsItsLastLineWithTheCaretAtTheEnd) {
    QPlainTextEdit log;
    log.setLineWrapMode(QPlainTextEdit::NoWrap);
    log.resize(200, 80);
    log.show();
    PlainTextLog writer(log);
    for (int i = 0; i < 30; ++i) {
        writer.add(i == 12 ? QString(300, u'ш') : QString::number(i), Qt::gray);
        if (i == 20) {
            writer.flush();
            log.moveCursor(QTextCursor::Start);
        }
    }
    writer.flush();
    EXPECT_TRUE(log.textCursor().atEnd());
    EXPECT_EQ(log.verticalScrollBar()->value(), log.verticalScrollBar()->maximum());
    EXPECT_GT(log.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(log.horizontalScrollBar()->value(), log.horizontalScrollBar()->minimum());
    EXPECT_GT(log.horizontalScrollBar()->maximum(), 0);
}
