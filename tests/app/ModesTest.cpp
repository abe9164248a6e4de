/*
 * Tests the password-guarded parts of the main window: the password digest, the password prompt,
 * entering and leaving the developer mode with Ctrl+Shift+Insert, and showing and hiding the
 * service tab with Ctrl+Shift+F. A last test checks that pages built on first use look the same as
 * pages built before the window showed. The Modes fixture stores digests of two test passwords
 * before each test, clears them after it, and shows the window. Each test queues answers on the
 * scripted dialogs before a key press. It then checks the mode, the tabs, the page in front, the
 * dialog records and today's log.
 */
#include "access/Passwords.h"
#include "log/DailyLog.h"
#include "support/ContextProbe.h"
#include "support/WindowHarness.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

namespace {
// Only the digests of these passwords are stored, by the fixture's SetUp.
const QString DeveloperPassword = "kavro-test-dev";
const QString ServicePassword = "kavro-test-service";
const QString Caption = "Утилита настройки считывателей Kavro-QR - версия ";
// When entry is refused after a connect attempt, this text goes to the hint bar and to the log.
const QString TooLate = "Режим отладки доступен только до первого подключения";
} // namespace

TEST(PasswordDigest, HashesSevenBitAsciiWithQuestionMarksForEverythingElse) {
    const std::vector<std::pair<QString, QString>> cases{
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        // Six Cyrillic letters become six "?": the digest of "??????1".
        {"пароль1", "8fd47c559355205e632444f9eee28eef"},
        // A character outside the basic plane is one character: one "?".
        {QString::fromUcs4(U"\U0001F511x"), "6afeb37060792766a9fd8215b1588d26"},
    };
    for (const auto& [password, digest] : cases)
        EXPECT_EQ(PasswordDigest(password), digest) << password.toStdString();
}

// The window on the virtual reader, with access passwords of the tests' own.
class Modes : public WindowHarness {
protected:
    void SetUp() override {
        WindowHarness::SetUp();
        // The digests are stored before show(), so the window checks passwords against them from
        // its first key press.
        SetStoredDigest(TAccess::Developer, PasswordDigest(DeveloperPassword));
        SetStoredDigest(TAccess::Service, PasswordDigest(ServicePassword));
        show();
    }
    void TearDown() override {
        // Cleared before the harness is torn down, so no later test sees the test passwords.
        SetStoredDigest(TAccess::Developer, QString());
        SetStoredDigest(TAccess::Service, QString());
        WindowHarness::TearDown();
    }

    // A key press as it arrives at a control of the window.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::ShiftModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Sent to a button and not to the window, so the combination has to be caught above the
        // control that has it.
        QApplication::sendEvent(form->btnClose, &event);
    }

    // Counts across all records, not messages(), because password prompts are not message boxes.
    size_t passwordDialogs() const {
        return size_t(std::count_if(dialogs.records().begin(), dialogs.records().end(),
                                    [](const QJsonObject& r) { return r["kind"].toString() == "password"; }));
    }
    QString dailyLog() const {
        QFile file(AppPaths::logDir() + DailyLogFileName(QDate::currentDate()));
        // An empty string when today's log does not exist yet.
        return file.open(QIODevice::ReadOnly) ? DecodeLogText(file.readAll()) : QString();
    }
    void expectDisconnectedIn(TModeView mode) {
        EXPECT_EQ(form->DeveloperMode(), mode);
        EXPECT_EQ(form->windowTitle(), Caption + TMainForm::ProgramFileVersion() +
                                           (mode == modeDeveloper ? " - (режим отладки)" : ""));
        EXPECT_FALSE(form->Connected());
        EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
        EXPECT_EQ(tabVisible(form->tsConfig), mode == modeSimple);
        EXPECT_EQ(tabVisible(form->tsDeviceMain), mode == modeDeveloper);
    }
    void enterDeveloperMode() {
        dialogs.addAnswer(DeveloperPassword);
        press(Qt::Key_Insert);
        ASSERT_EQ(form->DeveloperMode(), modeDeveloper);
        // The records are cleared, so the box confirming entry does not count in the checks that
        // follow.
        dialogs.clearRecords();
    }
};

TEST_F(Modes, InputPasswordTakesTheTrimmedTextOnlyAfterOk) {
    struct PasswordCase {
        QString typed;
        bool entered;
        QString password;
    };
    // Blanks and tabs around the text are trimmed. Text that is blank after trimming, or an empty
    // text, counts as not entered, and so does "<cancel>".
    const std::vector<PasswordCase> cases{{" \t secret word  ", true, "secret word"},
                                          {"   ", false, ""},
                                          {"", false, ""},
                                          {"<cancel>", false, ""}};
    for (const PasswordCase& c : cases) {
        dialogs.addAnswer(c.typed);
        // Starts as "stale" to show that a refused prompt overwrites the value with an empty
        // string instead of leaving it.
        QString password = "stale";
        EXPECT_EQ(form->modes().InputPassword("Заголовок", "Пароль", password), c.entered)
            << c.typed.toStdString();
        EXPECT_EQ(password, c.password);
    }
    // The prompt records the title and instruction it was given.
    const auto last = dialogs.records().back();
    EXPECT_EQ(last["title"].toString(), "Заголовок");
    EXPECT_EQ(last["instruction"].toString(), "Пароль");
}

TEST_F(Modes, CtrlShiftInsertOpensTheDeveloperModeOnlyWithItsPasswordBeforeAnyConnect) {
    struct EnterCase {
        const char* name;
        QString answer; // empty: none offered
        bool connectAttempted;
        TModeView mode;
        size_t passwordDialogs;
    };
    // The look-alike case differs from the developer password in one letter and must be refused.
    // Only the case after a connect attempt shows no prompt at all.
    const std::vector<EnterCase> cases{
        {"password with blanks around", "  " + DeveloperPassword + " ", false, modeDeveloper, 1},
        {"wrong password", "kavro-test", false, modeSimple, 1},
        {"blanks only", "    ", false, modeSimple, 1},
        {"cancelled", "<cancel>", false, modeSimple, 1},
        {"Cyrillic look-alike", "kavrо-test-dev", false, modeSimple, 1},
        {"after a connect attempt", "", true, modeSimple, 0},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A window of its own: no connect attempt yet.
        form = std::make_unique<TMainForm>(inProcessLink());
        show();
        // Connected either way: through the connect button, or by the link alone.
        if (c.connectAttempted)
            click("btnConnect");
        else
            ContextProbe::session(form->context()).OpenReaderLink();
        ASSERT_TRUE(form->Connected());
        dialogs.clearRecords();
        if (!c.answer.isEmpty())
            dialogs.addAnswer(c.answer);

        press(Qt::Key_Insert);

        // Whatever the outcome, the key press leaves the window disconnected, with the start page
        // in front.
        expectDisconnectedIn(c.mode);
        EXPECT_EQ(passwordDialogs(), c.passwordDialogs);
        // Refused without a box, but not without a word: the bottom bar and the daily log say why.
        EXPECT_EQ(form->lbHint->text(), c.connectAttempted ? TooLate : QString());
        EXPECT_EQ(dailyLog().contains(" > " + TooLate + "\r\n"), c.connectAttempted);
        const bool entered = c.mode == modeDeveloper;
        // Only a successful entry shows a box, with style 64, and adds the log line below.
        EXPECT_EQ(dialogs.messages().size(), entered ? 1u : 0u);
        if (entered) {
            EXPECT_EQ(dialogs.messages()[0]["text"].toString(), "Режим отладки включен!");
            EXPECT_EQ(dialogs.messages()[0]["style"].toInt(), 64);
            EXPECT_TRUE(dailyLog().contains(" > Режим отладки включен\r\n"));
        }
    }
}

TEST_F(Modes, CtrlShiftInsertLeavesTheDeveloperModeOnlyOnYes) {
    enterDeveloperMode();
    for (const auto& [answer, mode] : {std::pair{"no", modeDeveloper}, std::pair{"yes", modeSimple}}) {
        SCOPED_TRACE(answer);
        // The link is opened again on each pass, so the check shows that leaving or staying both
        // end disconnected.
        ContextProbe::session(form->context()).OpenReaderLink();
        dialogs.clearRecords();
        dialogs.addAnswer(answer);

        press(Qt::Key_Insert);

        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0]["text"].toString(), "Завершить режим отладки?");
        EXPECT_EQ(dialogs.messages()[0]["title"].toString(), "Подтверждение");
        EXPECT_EQ(dialogs.messages()[0]["style"].toInt(), 36);
        expectDisconnectedIn(mode);
    }
    // Only the "yes" pass left the mode, and that wrote this line.
    EXPECT_TRUE(dailyLog().contains(" > Режим отладки выключен\r\n"));
}

TEST_F(Modes, CtrlShiftFShowsTheServiceTabWithItsPasswordAndHidesItAgain) {
    struct ServiceStep {
        const char* name;
        QString answer; // empty: no dialog expected
        bool visible;
    };
    // The steps run in order on one window. A second press while the tab is visible hides it
    // without asking.
    const std::vector<ServiceStep> steps{
        {"cancelled", "<cancel>", false},
        {"developer password", DeveloperPassword, false},
        {"service password", " " + ServicePassword, true},
        {"pressed again", "", false},
    };
    for (const ServiceStep& step : steps) {
        SCOPED_TRACE(step.name);
        // The start page is put in front each time, so the switch to the simple page below can be
        // seen.
        form->PagerMain->setCurrentWidget(form->tsStart);
        dialogs.clearRecords();
        if (!step.answer.isEmpty())
            dialogs.addAnswer(step.answer);

        press(Qt::Key_F);

        EXPECT_EQ(tabVisible(form->tsService), step.visible);
        EXPECT_EQ(passwordDialogs(), step.answer.isEmpty() ? 0u : 1u);
        if (!step.visible) {
            // When the tab ends hidden, the simple configuration page is brought to the front.
            EXPECT_EQ(form->PagerMain->currentWidget(), form->tsConfig);
        }
        // No step shows a box, not even after a wrong password.
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// The service password shows the service tab and nothing else: the page in front stays in
// front (the start page too, whose own tab is hidden), in either mode, connected or not.
TEST_F(Modes, UnlockingTheServicePageShowsItsTabAndKeepsThePageInFront) {
    for (const TModeView mode : {modeSimple, modeDeveloper}) {
        for (const bool connected : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", connected " << connected);
            sim::reader().reset();
            // A reset reader and a fresh window for each mode and connection pairing.
            form = std::make_unique<TMainForm>(inProcessLink());
            show();
            if (mode == modeDeveloper)
                enterDeveloperMode();
            if (connected)
                click("btnConnect");
            ASSERT_EQ(form->Connected(), connected);
            QWidget* const front = form->PagerMain->currentWidget();
            // The start page is in front exactly when the window is not connected.
            ASSERT_EQ(front == form->tsStart, !connected);
            // Counts every switch of the page in front, so a switch away and back would still
            // show.
            QSignalSpy pageChanges(form->PagerMain, &QTabWidget::currentChanged);
            dialogs.addAnswer(ServicePassword);

            press(Qt::Key_F);

            EXPECT_TRUE(tabVisible(form->tsService));
            EXPECT_EQ(form->PagerMain->currentWidget(), front);
            EXPECT_EQ(pageChanges.count(), 0);
            EXPECT_EQ(form->Connected(), connected);
        }
    }
}

TEST_F(Modes, CtrlShiftFActivatesTheSimplePageInTheDeveloperModeToo) {
    enterDeveloperMode();
    dialogs.addAnswer("<cancel>");

    press(Qt::Key_F);

    // The simple page is brought to the front even though developer mode hides its tab.
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsConfig);
    EXPECT_FALSE(tabVisible(form->tsService));
}

TEST_F(Modes, TheWindowSeesCombinationsBeforeTheFocusedControl) {
    auto* field = control<QLineEdit>("edUpdateFileName");
    // Sends a key with its text straight to the field, as typing into it would.
    const auto type = [field](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field, &event);
    };
    dialogs.addAnswer("<cancel>");

    // The combination is caught before the field and opens the password prompt, which is
    // cancelled.
    type(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "F");
    // Shift+F alone reaches the field and types "F". Ctrl+F carries no text and adds nothing.
    type(Qt::Key_F, Qt::ShiftModifier, "F");
    type(Qt::Key_F, Qt::ControlModifier, "");

    // The combination asked for the password and never reached the field; the others did.
    EXPECT_EQ(passwordDialogs(), 1u);
    EXPECT_EQ(field->text(), "F");
}

namespace {
// What the user sees of the window: every named control on screen with its state, value and size.
QStringList shownControls(const TMainForm& form) {
    QStringList shown;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        // Skips unnamed widgets, Qt's internal "qt_" ones and anything hidden, leaving what the
        // user sees by name.
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || !w->isVisible())
            continue;
        QString value;
        // The casts are tried in this order: field text, then a list's count and current item,
        // spin box text, button text with a check mark, and label text.
        if (const auto* line = qobject_cast<const QLineEdit*>(w))
            value = line->text();
        else if (const auto* list = qobject_cast<const QComboBox*>(w))
            value = QString::number(list->count()) + " " + list->currentText();
        else if (const auto* number = qobject_cast<const QSpinBox*>(w))
            value = number->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            value = button->text() + (button->isChecked() ? " [x]" : "");
        else if (const auto* label = qobject_cast<const QLabel*>(w))
            value = label->text();
        // One line per control: its name, "on" or "off", its size as WxH, then its value.
        shown << QStringLiteral("%1 %2 %3x%4 %5")
                     .arg(w->objectName(), w->isEnabled() ? "on" : "off")
                     .arg(w->width())
                     .arg(w->height())
                     .arg(value);
    }
    // Sorted, so the order in which widgets were created cannot change the comparison.
    shown.sort();
    return shown;
}
} // namespace

// The pages' controls are built when first needed, not at start-up: whatever the user then goes
// through looks as it would with every page built before the window showed.
TEST_F(Modes, PagesBuiltWhenFirstNeededLookAsIfBuiltAtStart) {
    // Builds a fresh window and records a snapshot of it at each step of the same walk. With
    // builtAtStart, the pages and firmware views are built before show().
    const auto walkThrough = [this](bool builtAtStart, bool developer) {
        sim::reader().reset();
        form = std::make_unique<TMainForm>(inProcessLink());
        if (builtAtStart) {
            form->pages().view();
            form->firmware().view();
        }
        show();
        if (!builtAtStart) {
            // Built late, nothing is there yet, and the service page's file field does not exist.
            EXPECT_FALSE(form->pages().built());
            EXPECT_EQ(form->tsService->findChild<QLineEdit*>("edUpdateFileName"), nullptr);
        }
        // The first snapshot is taken right after show(), before any click.
        std::vector<QStringList> seen{shownControls(*form)};
        const auto look = [&] {
            // Pending events are run first, so updates queued by the click or page switch appear
            // in the snapshot.
            QApplication::processEvents();
            seen.push_back(shownControls(*form));
        };
        if (developer) {
            enterDeveloperMode();
            form->btnConnect->click();
            for (QWidget* page : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting}) {
                form->PagerMain->setCurrentWidget(page);
                look();
            }
        } else {
            form->btnConnect->click();
            look();
        }
        // The service password shows the service tab, which is then brought to the front for the
        // last snapshot.
        dialogs.addAnswer(ServicePassword);
        press(Qt::Key_F);
        form->PagerMain->setCurrentWidget(form->tsService);
        look();
        return seen;
    };

    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "simple mode");
        // Both walks take the same steps, so their snapshots compare one for one.
        const std::vector<QStringList> early = walkThrough(true, developer);
        const std::vector<QStringList> late = walkThrough(false, developer);
        ASSERT_EQ(early.size(), late.size());
        for (std::size_t step = 0; step < early.size(); ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(late[step], early[step]);
        }
        // Each page showed its own controls.
        for (const char* control : {"btnConnect", "lbProgramLine"})
            EXPECT_TRUE(early.front().filter(control).size() == 1) << control;
        // One control is checked in each snapshot after the first, in the order the pages were
        // visited.
        const QStringList pages = developer ? QStringList{"edtRSAddress", "cmbOutputFormat", "edtCPUCardDFID"}
                                            : QStringList{"cmbWiegandFormat2"};
        for (int page = 0; page < pages.size(); ++page)
            EXPECT_EQ(early[std::size_t(page) + 1].filter(pages[page]).size(), 1)
                << pages[page].toStdString();
        // The last snapshot is the service page, built late in one walk and early in the other.
        EXPECT_EQ(early.back().filter("edUpdateFileName").size(), 1);
    }
}
