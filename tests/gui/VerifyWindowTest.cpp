// The window's configuration writes with read-back verification switched on in the INI file:
// a value the reader kept is an error box naming it, and the main record holds what was read.
#include "base/AppPaths.h"
#include "log/DailyLog.h"
#include "maintenance/SelfUpdate.h"
#include "pages/PagesHarness.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <functional>

namespace {
const QString Mismatch = "Проверка записи: считыватель хранит не те значения, что были записаны!\r";
const QString Error = "Ошибка!";
const QString ImportFailed = "В процессе импорта конфигурации произошла ошибка";
} // namespace

class VerifyWindow : public PagesHarness {
protected:
    // A fresh window that has read the INI file with the given [verify] section.
    void startWithIni(const QByteArray& verifySection) {
        form.reset();
        WriteTestFile(TSelfUpdate::ForRunningProgram().SettingsFileName(), verifySection);
        form = std::make_unique<TMainForm>(inProcessLink());
    }

    void installShippedArchive() {
        QDir().mkpath(AppPaths::confDir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KAVROQR_PROGRAM_DIR "/Data/Conf/default_KavroQRE.dat"),
                                AppPaths::confDir() + "default_KavroQRE.dat"));
    }

    QString dailyLog() const {
        QFile log(AppPaths::logDir() + DailyLogFileName(QDate::currentDate()));
        return log.open(QIODevice::ReadOnly) ? DecodeLogText(log.readAll()) : QString();
    }
};

// Each write command of the window with the switch on: the reader keeps one byte it was sent.
TEST_F(VerifyWindow, EveryWriteCommandShowsTheValueTheReaderKept) {
    struct Case {
        const char* name;
        TModeView mode;
        const char* faults;
        std::function<void()> act;
        const char* difference;
        std::vector<Box> after; // the boxes after the one naming the difference
        std::function<int(const TQRReader&)> value;
        int held; // what the reader kept, and so the main record holds
    };
    const Case cases[] = {
        {"device page",
         modeDeveloper,
         "131w:keep=11",
         [this] {
             pages().cmbBaud->setCurrentIndex(3);
             click("btnWriteConfDev");
         },
         "Baud: записано 3, считано 0",
         {},
         [](const TQRReader& r) { return int(r.FBaud); },
         0},
        {"simple page",
         modeSimple,
         "131w:keep=12",
         [this] {
             pages().cmbKeyLght2->setCurrentIndex(0);
             click("btnWriteConfDev2");
         },
         "KeyLight: записано 0, считано 1",
         {},
         [](const TQRReader& r) { return int(r.FKeyLight); },
         1},
        {"load",
         modeDeveloper,
         "129w:keep=1",
         [this] {
             dialogs.addAnswer("yes");
             form->configFiles().LoadConfFromFile(writeFile("x.conf", R"({"WiegandPulseWidth":9})"));
         },
         "WiegandPulseWidth: записано 9, считано 5",
         {{ImportFailed, Error, 16}},
         [](const TQRReader& r) { return int(r.FWiegandPulseWidth); },
         5},
        {"default from the menu",
         modeDeveloper,
         "128w:keep=35",
         [this] {
             emit control<QMenu>("pmReadConf")->aboutToShow();
             form->configFiles().miLoadDefaultConfClick();
         },
         "ContentLength: записано 3, считано 8",
         {{ImportFailed + u'!', Error, 16}},
         [](const TQRReader& r) { return int(r.FContentLength); },
         8},
        {"default on the simple page",
         modeSimple,
         "128w:keep=35",
         [this] { click("btSaveDefaultConf"); },
         "ContentLength: записано 3, считано 8",
         {},
         [](const TQRReader& r) { return int(r.FContentLength); },
         8},
    };
    installShippedArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        reader().blocks[128] = cardBlock();
        startWithIni("[verify]\r\nenabled=1\r\n");
        connectIn(c.mode);
        ASSERT_TRUE(reader().applyFaults(QString::fromLatin1(c.faults)));

        c.act();

        const QString text = Mismatch + QString::fromUtf8(c.difference);
        std::vector<Box> expected{{text, Error, 16}};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        std::vector<Box> shown = boxes();
        // The load's question before its write is no part of this.
        std::erase_if(shown, [](const Box& box) { return box.style == 36; });
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(reader().frames.back().direction, 0) << "a read-back came after the last write";
        EXPECT_EQ(c.value(*form->QRReader()), c.held);
        // Every error box has its line in the day's log, its lines joined.
        EXPECT_TRUE(dailyLog().contains("[Ошибка!] " + QString(text).replace(u'\r', u' ')))
            << dailyLog().toStdString();
    }
}

// Without the switch (no INI file, another section, another value) the window keeps its
// exchanges: the write reads nothing back and is reported as written.
TEST_F(VerifyWindow, WithoutTheSwitchNothingIsReadBack) {
    for (const QByteArray& ini :
         {QByteArray(), QByteArray("[autoupdate]\nenabled=1\n"), QByteArray("[verify]\nenabled=yes\n")}) {
        SCOPED_TRACE(ini.toStdString());
        reader().reset();
        startWithIni(ini);
        connectIn(modeDeveloper);
        ASSERT_TRUE(reader().applyFaults("131w:keep=11"));
        pages().cmbBaud->setCurrentIndex(3);
        click("btnWriteConfDev");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].style, 64);
        EXPECT_EQ(reader().frames.back().direction, 1);
    }
}
