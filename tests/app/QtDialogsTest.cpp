// The dialogs a person sees, driven from inside their own modal loops: the message box for each
// Windows style value, the button pressed and its result code, line breaks, and the password
// dialog from the look of it to what reaches the caller.
#include "shell/QtDialogs.h"
#include "maintenance/QtPrint.h"
#include "support/ModalDriver.h"
#include "support/WindowHarness.h"
#include "widgets/FileColumnsInRussian.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <QWindow>
#include <algorithm>

namespace {
// What a person pressed to close a dialog.
enum class Press { Yes, No, Ok, Cancel, Enter, Escape, CloseWindow };

// Gives each press a readable label for the SCOPED_TRACE messages of the table-driven tests.
const char* name(Press press) {
    switch (press) {
    case Press::Yes:
        return "Yes";
    case Press::No:
        return "No";
    case Press::Ok:
        return "OK";
    case Press::Cancel:
        return "Cancel";
    case Press::Enter:
        return "Enter";
    case Press::Escape:
        return "Escape";
    case Press::CloseWindow:
        return "window closed";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// The texts of the window's push buttons as shown from left to right, without mnemonic marks.
QStringList buttonTexts(const QWidget* window) {
    // findChildren also returns hidden buttons, so they are dropped to compare only what a person
    // can see.
    QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    buttons.removeIf([](const QPushButton* b) { return !b->isVisible(); });
    // findChildren does not return buttons in screen order, so they are sorted by their left edge
    // in window coordinates; a Да at x=20 and a Нет at x=110 give {"Да", "Нет"}.
    std::sort(buttons.begin(), buttons.end(), [window](const QPushButton* a, const QPushButton* b) {
        return a->mapTo(window, QPoint()).x() < b->mapTo(window, QPoint()).x();
    });
    QStringList texts;
    // Mnemonic marks are stripped so "&Да" compares equal to "Да".
    for (const QPushButton* b : buttons)
        texts << QString(b->text()).remove('&');
    return texts;
}

// Returns the first button with the matching text, hidden or not; with no match it records a
// non-fatal failure and returns null, so the caller can still end the dialog.
QPushButton* buttonCalled(const QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (QString(b->text()).remove('&') == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Returns an empty string when no button is marked default, which then fails the comparison with
// the expected default.
QString defaultButtonText(const QWidget* window) {
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isDefault())
            return QString(b->text()).remove('&');
    return QString();
}

// Keys go where a person's keys go: to the control that has the focus.
void key(QWidget* window, Qt::Key k) {
    // Falls back to the window itself when nothing inside it has the focus, so the key is still
    // delivered.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, k);
}

// Buttons are found by their Russian texts, which exist only because the fixture installed Qt's
// Russian translator.
void press(QWidget* window, Press how) {
    // If the button is missing, the failure is already recorded and the window is closed so the
    // modal loop ends.
    const auto click = [window](const QString& text) {
        if (QPushButton* b = buttonCalled(window, text))
            b->click();
        else
            window->close();
    };
    // Enter and Escape go through the focused control, so the result depends on the dialog's
    // default and escape handling rather than on a chosen button.
    switch (how) {
    case Press::Yes:
        return click("Да");
    case Press::No:
        return click("Нет");
    case Press::Ok:
        return click("OK");
    case Press::Cancel:
        return click("Отмена");
    case Press::Enter:
        return key(window, Qt::Key_Return);
    case Press::Escape:
        return key(window, Qt::Key_Escape);
    case Press::CloseWindow:
        window->close();
        return;
    }
}

// Lines of text as the box lays them out.
int shownLines(const QLabel* label) {
    // Counts lines by dividing the label's preferred height by the font's line spacing and
    // rounding; a height of 34 with a spacing of 17 gives 2.
    return qRound(double(label->sizeHint().height()) / label->fontMetrics().lineSpacing());
}

// How a modal window stood while it was open.
struct Shown {
    QString title;
    QStringList buttons;
    QString defaultButton;
    // Null when the dialog was shown without an owner.
    QWidget* parent = nullptr;
    bool modal = false;
    // True only when both the dialog and its parent have native windows and the dialog's window is
    // transient for the parent's.
    bool transientForParent = false;
    // Message boxes only.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    // Filled from shownLines, so an empty line between two others counts.
    int lines = 0;
    // The password dialog only.
    QStringList labels;
    // typed is the field's real content; displayed is what the field shows, which differs when the
    // echo mode masks it.
    QString typed;
    QString displayed;
    bool masked = false;
};

void lookAtWindow(QWidget* window, Shown& shown) {
    shown.title = window->windowTitle();
    shown.buttons = buttonTexts(window);
    shown.defaultButton = defaultButtonText(window);
    shown.parent = window->parentWidget();
    shown.modal = window->isModal();
    // windowHandle() is null until a widget gets a native window, so both handles are checked
    // before they are compared.
    shown.transientForParent = shown.parent && window->windowHandle() &&
                               window->windowHandle()->transientParent() == shown.parent->windowHandle();
}
} // namespace

// A main window of its own and Qt's Russian button texts, loaded as the program loads them.
class ScreenDialogs : public ::testing::Test {
protected:
    // ASSERT here stops the test when the translations cannot be loaded, since every button text
    // below would then be wrong.
    void SetUp() override {
        ASSERT_TRUE(QtDialogs::loadButtonTexts(translator)) << "Qt's Russian translations are not installed";
        QApplication::installTranslator(&translator);
        window.setWindowTitle("Утилита настройки");
        // Showing the main window first gives it a native window, which the transient-parent
        // checks compare against.
        window.show();
        dialogs.setParentWindow(&window);
    }
    // Removes the translator so the next test starts from a clean application; the translator
    // object itself lives as long as the fixture.
    void TearDown() override { QApplication::removeTranslator(&translator); }

    // Shows the box, lets a person press, and returns the result code and what was on screen.
    int message(const QString& text, int style, Press how, Shown* shown = nullptr,
                const QString& title = "Заголовок") {
        // Collected inside the driver's callback and copied out only when the caller asked for it.
        Shown seen;
        ModalDriver driver([&](QWidget* modal) {
            // Anything other than a message box is a failure and is closed, so the blocking call
            // below still returns.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                ADD_FAILURE() << "not a message box";
                modal->close();
                return;
            }
            lookAtWindow(box, seen);
            seen.icon = box->icon();
            // The text label is found by Qt's internal object name; without it, text and lines
            // stay empty and zero and the checks fail.
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
                seen.text = label->text();
                seen.lines = shownLines(label);
            }
            press(box, how);
        });
        // Blocks in the box's modal loop until the driver's callback presses something.
        const int result = dialogs.message(text, title, style);
        // acted() stays false when no modal window appeared, for example when message returned
        // without showing a box.
        EXPECT_TRUE(driver.acted()) << "no modal box appeared";
        if (shown)
            *shown = seen;
        return result;
    }

    QTranslator translator;
    QWidget window;
    QtDialogs dialogs;
};

// Windows style values: 0 plain, 16 error, 48 warning, 64 information, 36 is question 32 plus
// Yes/No 4, and 52 is warning 48 plus Yes/No 4.
TEST_F(ScreenDialogs, EachStyleShowsItsIconAndRussianButtonsModalOnTheWindow) {
    const QStringList ok{"OK"};
    const QStringList yesNo{"Да", "Нет"};
    const struct {
        int style;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString defaultButton;
    } cases[] = {
        {0, QMessageBox::NoIcon, ok, "OK"},       {16, QMessageBox::Critical, ok, "OK"},
        {48, QMessageBox::Warning, ok, "OK"},     {64, QMessageBox::Information, ok, "OK"},
        {36, QMessageBox::Question, yesNo, "Да"}, {52, QMessageBox::Warning, yesNo, "Да"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        Shown shown;
        // Each box is closed with Escape, because this test checks only how the box looks, not its
        // answer.
        message("Текст", c.style, Press::Escape, &shown, "Внимание!");
        EXPECT_EQ(shown.title, "Внимание!");
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        EXPECT_EQ(shown.parent, &window);
        EXPECT_TRUE(shown.modal);
        EXPECT_TRUE(shown.transientForParent);
    }
}

// Enter takes the default button; Escape and closing the window give No on a Yes/No box and Ok on
// a box with only OK.
TEST_F(ScreenDialogs, ReturnsTheCodeOfThePressedButton) {
    const struct {
        int style;
        Press how;
        int result;
    } cases[] = {
        {36, Press::Yes, MsgResult::Yes},
        {36, Press::No, MsgResult::No},
        {36, Press::Enter, MsgResult::Yes},
        // A question closed without an answer is no Yes.
        {36, Press::Escape, MsgResult::No},
        {36, Press::CloseWindow, MsgResult::No},
        {52, Press::Yes, MsgResult::Yes},
        {52, Press::No, MsgResult::No},
        {64, Press::Ok, MsgResult::Ok},
        {16, Press::Enter, MsgResult::Ok},
        {48, Press::Escape, MsgResult::Ok},
        {0, Press::CloseWindow, MsgResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << ", " << name(c.how));
        EXPECT_EQ(message("Продолжить?", c.style, c.how), c.result);
    }
}

// Lone \r and \r\n both become \n, and an empty line in between still counts, so "один\r\rтри"
// shows three lines.
TEST_F(ScreenDialogs, ShowsCarriageReturnsAsLineBreaksAndTheTextAsWritten) {
    const struct {
        QString text;
        QString shown;
        int lines;
    } cases[] = {
        {"Конфигурация считывателя изменена!\rЗаписать?", "Конфигурация считывателя изменена!\nЗаписать?", 2},
        {"Файл существует!\r\nЗаменить?", "Файл существует!\nЗаменить?", 2},
        {"один\nдва", "один\nдва", 2},
        {"один\r\rтри", "один\n\nтри", 3},
        {"один\r\n\r\nтри", "один\n\nтри", 3},
        // Texts that look like markup (a file name, an error message) are shown as they are.
        {"Файл \"/tmp/<b>x</b>.conf\" существует!\r\nЗаменить?",
         "Файл \"/tmp/<b>x</b>.conf\" существует!\nЗаменить?", 2},
        {"&lt;пусто&gt;\rстрока", "&lt;пусто&gt;\nстрока", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Shown shown;
        message(c.text, 64, Press::Ok, &shown);
        // Tags and entities stay literal, so the label text is not read as rich text.
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.lines, c.lines);
    }
}

TEST_F(ScreenDialogs, ABoxBeforeTheWindowExistsStillShowsAndAnswers) {
    // With no owner the box must still be modal and still return its code.
    dialogs.setParentWindow(nullptr);
    Shown shown;
    EXPECT_EQ(message("Утилита настройки уже запущена!", 0, Press::Ok, &shown), MsgResult::Ok);
    EXPECT_EQ(shown.parent, nullptr);
    EXPECT_TRUE(shown.modal);
}

// The changes before a write: folded under the unchanged question, opened on request.
TEST_F(ScreenDialogs, ADetailedTextStaysUnderTheUnchangedText) {
    QString text;
    QString details;
    ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        details = box->detailedText();
        press(box, Press::No);
    });
    // The fourth argument becomes the box's detailed text while the main text stays the bare
    // question.
    EXPECT_EQ(dialogs.message("Записать?", "Утилита настройки", 36, "Ширина импульса: 10 → 20"),
              MsgResult::No);
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(text, "Записать?");
    EXPECT_EQ(details, "Ширина импульса: 10 → 20");
}

// The file dialog shows a filter's label as written and filters by its pattern, in Russian.
TEST_F(ScreenDialogs, FileDialogShowsTheFilterLabelAndUsesItsPattern) {
    QString shownFilter;
    QStringList buttons;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The filter combo is looked up by Qt's object name; if it is absent, shownFilter stays
        // empty and the check fails.
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
            shownFilter = types->currentText();
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        // A rejected dialog makes openFile return an empty string.
        dialog->reject();
    });
    EXPECT_EQ(dialogs.openFile({QDir::tempPath(), "Файлы обновления прошивки|*.bin", ""}), "");
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(shownFilter, "Файлы обновления прошивки");
    // The program's "label|pattern" form turns into Qt's "label (pattern)" form.
    EXPECT_EQ(QtDialogs::toQtFilter("Файлы обновления прошивки|*.bin"), "Файлы обновления прошивки (*.bin)");
    EXPECT_TRUE(buttons.contains("Отмена")) << buttons.join(", ").toStdString();
}

// Whatever the system's locale, the file list speaks Russian (sizes, types, dates) and each
// column is wide enough for what it shows.
TEST_F(ScreenDialogs, FileDialogListsFilesInRussianInColumnsWideEnough) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("Прошивки"));
    QFile file(folder.filePath("site_KavroQRVE.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 20*1024+512 = 20992 bytes, exactly 20.5 KiB, expected below as "20,5 КБ".
    file.write(QByteArray(20 * 1024 + 512, 'x'));
    file.close();
    const QLocale before = QLocale();
    // An English default locale shows that the columns do not follow the system locale; it is
    // restored right after the dialog closes.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    std::map<QString, QStringList> rows; // name: size, type, date
    QStringList clipped;
    ModalDriver driver([&](QWidget* modal) {
        auto* list = modal->findChild<QTreeView*>("treeView");
        ASSERT_NE(list, nullptr);
        // The file list fills in asynchronously, so this waits up to 400×5 ms for both the folder
        // and the file.
        for (int wait = 0; wait < 400 && list->model()->rowCount(list->rootIndex()) < 2; ++wait)
            QTest::qWait(5);
        QApplication::processEvents();
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            QStringList cells;
            // Column 0 is the name, then come size, type and date.
            for (int column = 0; column < 4; ++column) {
                const QString text = model->index(row, column, list->rootIndex()).data().toString();
                cells << text;
                // A cell counts as clipped when its text is wider than its column.
                if (list->fontMetrics().horizontalAdvance(text) > list->header()->sectionSize(column))
                    clipped << text;
            }
            // takeFirst removes the name, leaving size, type and date under it as the key.
            rows[cells.takeFirst()] = cells;
        }
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(dialogs.openFile({folder.path(), "Файлы конфигурации KavroQR|*_KavroQRVE.conf", ""}), "");
    QLocale::setDefault(before);

    EXPECT_TRUE(driver.acted());
    ASSERT_EQ(rows.size(), 2u);
    // The expected date is the file's own modification time in Russian format, so the check does
    // not depend on when the test runs.
    const QString date =
        QLocale(QLocale::Russian).toString(QFileInfo(file).lastModified(), "dd.MM.yyyy HH:mm");
    EXPECT_EQ(rows["site_KavroQRVE.conf"], (QStringList{"20,5 КБ", "Файл conf", date}));
    EXPECT_EQ(rows["Прошивки"].value(1), "Папка");
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(", ").toStdString();
}

// 1023 stays in bytes; 19 MiB + 300 KiB is about 19.29 MiB, so "19,3 МБ"; 3<<30 is exactly 3 GiB.
TEST(FileColumnsInRussian, SizesInBytesAndBinaryUnits) {
    const std::pair<qint64, const char*> cases[] = {{0, "0 байт"},
                                                    {1023, "1023 байт"},
                                                    {1024, "1,0 КБ"},
                                                    {19 * 1024 * 1024 + 300 * 1024, "19,3 МБ"},
                                                    {qint64(3) << 30, "3,0 ГБ"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FileColumnsInRussian::SizeText(bytes), QString::fromUtf8(text)) << bytes;
}

namespace {
// The inner space must survive, while the spaces around it are trimmed in ScreenPassword.
const QString TestPassword = "kavro 7";

// Types the text into whatever has the focus, then closes the dialog.
void typeAndPress(QWidget* modal, const QString& text, Press how, Shown& shown) {
    lookAtWindow(modal, shown);
    for (const QLabel* label : modal->findChildren<QLabel*>())
        shown.labels << label->text();
    QWidget* focused = modal->focusWidget();
    // Keys go only to the focused widget, so a field without the focus leaves typed empty and the
    // test fails.
    if (focused)
        QTest::keyClicks(focused, text);
    // The dialog's first line edit is the one read back.
    if (auto* field = modal->findChild<QLineEdit*>()) {
        shown.typed = field->text();
        shown.displayed = field->displayText();
        shown.masked = field->echoMode() == QLineEdit::Password;
    }
    press(modal, how);
}
} // namespace

TEST_F(ScreenDialogs, PasswordDialogIsMaskedModalAndInRussian) {
    Shown shown;
    ModalDriver driver([&](QWidget* modal) { typeAndPress(modal, TestPassword, Press::Ok, shown); });

    EXPECT_EQ(dialogs.password("Режим отладки", "Пароль"), TestPassword);

    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(shown.title, "Режим отладки");
    EXPECT_EQ(shown.labels, QStringList{"Пароль"});
    EXPECT_EQ(shown.buttons, (QStringList{"OK", "Отмена"}));
    EXPECT_EQ(shown.defaultButton, "OK");
    // Typing goes straight into the field, and nothing of it can be read off the screen.
    EXPECT_EQ(shown.typed, TestPassword);
    EXPECT_TRUE(shown.masked);
    // A masked field shows as many characters as were typed, none of them from the password
    // itself.
    EXPECT_EQ(shown.displayed.size(), TestPassword.size());
    for (const QChar c : TestPassword)
        EXPECT_FALSE(shown.displayed.contains(c)) << QString(c).toStdString();
    EXPECT_EQ(shown.parent, &window);
    EXPECT_TRUE(shown.modal);
    EXPECT_TRUE(shown.transientForParent);
}

// The password as the main window asks for it, through the dialog a person sees.
class ScreenPassword : public WindowHarness {
protected:
    void SetUp() override {
        WindowHarness::SetUp();
        // The main form becomes the owner and the dialogs are installed before the window is
        // shown, so InputPassword goes through this QtDialogs.
        screen.setParentWindow(form.get());
        Dialogs::install(&screen);
        show();
    }

    QtDialogs screen;
};

// Surrounding spaces are trimmed; blank input, Cancel, Escape or a closed window enter nothing and
// leave the password empty.
TEST_F(ScreenPassword, OnlyOkWithAPasswordEntersOne) {
    const struct {
        QString typed;
        Press how;
        bool entered;
        QString password;
    } cases[] = {
        {TestPassword, Press::Ok, true, TestPassword},
        {TestPassword, Press::Enter, true, TestPassword},
        {"  " + TestPassword + " ", Press::Ok, true, TestPassword},
        {TestPassword, Press::Cancel, false, ""},
        {TestPassword, Press::Escape, false, ""},
        {TestPassword, Press::CloseWindow, false, ""},
        {"", Press::Ok, false, ""},
        {"   ", Press::Enter, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.typed.toStdString() << "\", " << name(c.how));
        Shown shown;
        ModalDriver driver([&](QWidget* modal) { typeAndPress(modal, c.typed, c.how, shown); });
        // Starting from "stale" shows that InputPassword overwrites the output even when it
        // refuses.
        QString password = "stale";

        EXPECT_EQ(form->modes().InputPassword("Обслуживание", "Пароль", password), c.entered);

        EXPECT_TRUE(driver.acted());
        // The dialog must belong to the form that asked for it.
        EXPECT_EQ(shown.parent, form.get());
        EXPECT_EQ(password, c.password);
    }
}
