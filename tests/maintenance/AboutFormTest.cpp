/*
 * Tests the about window, which shows a grid of label and value rows built from a version block
 * and facts about this machine. It also covers the window's layout, how Esc and the close button
 * end its modal run, and how the main window opens it on F1. AboutValues::Read turns a
 * VersionInfo, a program file path and an optional virtual-reader flag into the values that
 * TfrmAbout lays out in sgInfo, and the tests read that grid back one column at a time. The
 * main-window tests go through the harness form's about() helper, where CreateAboutWindow must run
 * before F1 does anything. Modal runs are driven by zero-delay single-shot timers that act from
 * inside the event loop that exec or F1 starts.
 */
#include "about/AboutForm.h"
#include "QtPrint.h"
#include "maintenance/VersionInfo.h"
#include "support/WindowHarness.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <functional>

namespace {
// Expected first-column labels in row order. Windows adds one more row, so every count check uses
// Labels.size() and not a fixed number.
const QStringList Labels = QStringList{"Название компании: ", "Описание файла: ",  "Версия файла: ",
                                       "Название продукта: ", "Версия продукта: ", "Авторские права: ",
                                       "Дата изменения: ",    "Имя компьютера: ",  "ОС: "}
#ifdef Q_OS_WIN
                           + QStringList{"Папка Windows: "}
#endif
;

// Gathers the texts of column c from top to bottom. A cell without an item becomes a marker
// string, so a gap shows up as a mismatch and not as a null dereference.
QStringList column(const QTableWidget* grid, int c) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << (grid->item(row, c) ? grid->item(row, c)->text() : QStringLiteral("<no item>"));
    return texts;
}
} // namespace

TEST(AboutForm, ShowsWhatTheVersionBlockHolds) {
    QTemporaryFile programFile;
    ASSERT_TRUE(programFile.open());
    // The program file's modification time is shown when the version block has no valid file date.
    // Seconds are dropped, not rounded, so 23:59:40 appears as 23:59.
    const QDateTime modified(QDate(2024, 12, 30), QTime(23, 59, 40));
    ASSERT_TRUE(programFile.setFileTime(modified, QFileDevice::FileModificationTime));
    // The system rows come from the same helper functions the form calls, so the test compares
    // against this machine's values and not fixed texts.
    QStringList system = {ComputerName(), OperatingSystemDescription()};
#ifdef Q_OS_WIN
    system << SystemFolder();
#endif

    const VersionInfo full{"Kavro",
                           "Утилита настройки",
                           "2.4.1.7",
                           "KavroQR",
                           "2.4",
                           "© Kavro, 2025",
                           QDateTime(QDate(2025, 1, 31), QTime(9, 5, 59))};
    // withoutDate differs from full only in an invalid FileDate, which makes the form fall back to
    // the program file's time.
    VersionInfo withoutDate = full;
    withoutDate.FileDate = QDateTime();
    // An empty VersionInfo leaves the six text rows blank but still fills the date and system
    // rows.
    const struct {
        const char* name;
        VersionInfo info;
        QStringList values;
    } cases[] = {
        {"full block", full,
         QStringList{"Kavro", "Утилита настройки", "2.4.1.7", "KavroQR", "2.4", "© Kavro, 2025",
                     "31.01.2025 09:05"} +
             system},
        {"block without a file date", withoutDate,
         QStringList{"Kavro", "Утилита настройки", "2.4.1.7", "KavroQR", "2.4", "© Kavro, 2025",
                     "30.12.2024 23:59"} +
             system},
        {"no version block", VersionInfo{}, QStringList{"", "", "", "", "", "", "30.12.2024 23:59"} + system},
    };
    for (const auto& c : cases) {
        const TfrmAbout about(AboutValues::Read(c.info, programFile.fileName()));
        EXPECT_EQ(column(about.sgInfo, 0), Labels) << c.name;
        EXPECT_EQ(column(about.sgInfo, 1), c.values) << c.name;
        // FileVersion() must echo the block's FileVersion, which is an empty string for the empty
        // block.
        EXPECT_EQ(about.FileVersion(), c.info.FileVersion) << c.name;
    }
    // An empty system text would let a blank row match trivially, so each helper must return some
    // text.
    EXPECT_FALSE(system.contains(QString()));
}

TEST(AboutForm, Layout) {
    // An empty version block and an empty path, because the layout checks must not depend on the
    // values shown.
    TfrmAbout about(AboutValues::Read(VersionInfo{}, QString()));
    about.show();
    EXPECT_EQ(about.windowTitle(), "О программе...");
#ifdef Q_OS_WIN
    // The exact window size is checked only on Windows; elsewhere the window must instead fit its
    // contents, as the next test requires.
    EXPECT_EQ(about.size(), QSize(555, 326));
#endif
    const QTableWidget* grid = about.sgInfo;
    EXPECT_EQ(grid->rowCount(), Labels.size());
    EXPECT_EQ(grid->columnCount(), 2);
    // The label column must be at least 140 pixels wide and wider than every label in the grid's
    // font, so no label is clipped.
    EXPECT_GE(grid->columnWidth(0), 140);
    for (const QString& label : Labels)
        EXPECT_LT(grid->fontMetrics().horizontalAdvance(label), grid->columnWidth(0)) << label.toStdString();
    EXPECT_GE(grid->columnWidth(1), 258);
    // Rows of at least 20 pixels, each tall enough for its text.
    for (int row = 0; row < grid->rowCount(); ++row) {
        EXPECT_GE(grid->rowHeight(row), 20) << row;
        EXPECT_GT(grid->rowHeight(row), grid->fontMetrics().height()) << row;
    }
    EXPECT_FALSE(grid->horizontalHeader()->isVisible());
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    // Every row fits without scrolling.
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // With scrolling turned off, the viewport must hold the row count times the first row's
    // height; this assumes rows of equal height.
    EXPECT_GE(grid->viewport()->height(), Labels.size() * grid->rowHeight(0));
    // The title is found by its object name, so renaming that object breaks this lookup.
    const auto* title = about.findChild<QLabel*>("lbTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "О программе");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(about.btnClose->text(), "Закрыть");
}

// Off Windows the window fits what it shows: no value is cut at its cell's edge, however long,
// and no row lies outside the grid; the virtual reader has a row of its own.
TEST(AboutForm, EveryValueShowsWholeAndTheVirtualReaderIsNamed) {
    VersionInfo info;
    info.FileDescription =
        "Утилита настройки бесконтактных считывателей серии Kavro-QR для сервисных инженеров";
    info.LegalCopyright = QString("© Kavro, 2025. ").repeated(8);
    for (const bool virtualReader : {false, true}) {
        SCOPED_TRACE(virtualReader);
        // The third argument marks the virtual reader, which adds a final row whose value names
        // it.
        TfrmAbout about(AboutValues::Read(info, QString(), virtualReader));
        about.show();
        // Lets the shown window finish its layout before cell and widget geometry is read.
        QApplication::processEvents();
        const QTableWidget* grid = about.sgInfo;
        EXPECT_EQ(column(grid, 0), virtualReader ? Labels + QStringList{"Связь: "} : Labels);
        EXPECT_EQ(column(grid, 1).contains("виртуальный считыватель"), virtualReader);
#ifndef Q_OS_WIN
        int rowsHeight = 0;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            const QString text = grid->item(row, 1)->text();
            // A value on one line fits its cell; a longer one wraps into a taller row.
            const QRect needed = grid->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 8, 10000),
                                                                  Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), cell.height()) << text.toStdString();
            rowsHeight += grid->rowHeight(row);
        }
        // The row heights added together must fit in the viewport, so no row is hidden below the
        // visible area.
        EXPECT_LE(rowsHeight, grid->viewport()->height());
        EXPECT_TRUE(about.rect().contains(grid->geometry()));
        EXPECT_TRUE(about.rect().contains(about.btnClose->geometry()));
#endif
    }
}

TEST(AboutForm, EscAndCloseButtonCloseTheModalWindow) {
    TfrmAbout about(AboutValues::Read(VersionInfo{}, QString()));
    // Each closer runs from inside exec(), so it must end the modal loop for exec() to return.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"Esc on the grid",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(about.sgInfo, &press);
         }},
        {"close button", [&] { about.btnClose->click(); }},
    };
    for (const auto& [name, closeIt] : closers) {
        bool wasVisible = false;
        // A zero-delay timer fires only once exec() has started its event loop, so wasVisible
        // records that the dialog really was shown before it was closed.
        QTimer::singleShot(0, &about, [&] {
            wasVisible = about.isVisible();
            closeIt();
        });
        // Both ways of closing end exec() with Rejected and leave the dialog hidden. The same
        // dialog object is reused for the second closer.
        EXPECT_EQ(about.exec(), QDialog::Rejected) << name;
        EXPECT_TRUE(wasVisible) << name;
        EXPECT_FALSE(about.isVisible()) << name;
    }
}

class AboutFromMainWindow : public WindowHarness {};

TEST_F(AboutFromMainWindow, F1ShowsTheWindowUnlessItIsOpen) {
    show();
    // Before CreateAboutWindow, showAboutOnF1 returns false even for F1.
    EXPECT_FALSE(form->about().showAboutOnF1(Qt::Key_F1)) << "no about window before its creation";
    form->about().CreateAboutWindow();
    // Its controls wait for the first F1.
    EXPECT_EQ(form->findChild<TfrmAbout*>(), nullptr);
    // Any key other than F1 returns false and builds nothing.
    EXPECT_FALSE(form->about().showAboutOnF1(Qt::Key_F2));
    EXPECT_EQ(form->findChild<TfrmAbout*>(), nullptr);

    // Queues a check that runs inside the modal loop started by showAboutOnF1. It records whether
    // the window is modal and visible and whether a nested F1 opens it again, then rejects so the
    // outer call returns.
    const auto checkAndClose = [&](bool& modal, bool& secondF1) {
        QTimer::singleShot(0, form.get(), [&] {
            TfrmAbout* about = form->findChild<TfrmAbout*>();
            ASSERT_NE(about, nullptr);
            modal = about->isModal() && about->isVisible();
            EXPECT_EQ(about->FileVersion(), TMainForm::ProgramFileVersion());
            // The window talks to the virtual reader, and says so.
            EXPECT_EQ(column(about->sgInfo, 1).last(), "виртуальный считыватель");
            // F1 pressed while the window is already open must return false, so the window never
            // opens a second time over itself.
            secondF1 = form->about().showAboutOnF1(Qt::Key_F1);
            about->reject();
        });
    };
    // Twice: the window built at the first F1 serves the second.
    for (int time = 0; time < 2; ++time) {
        bool modal = false;
        // secondF1 starts true and modal starts false, so the checks below fail if the timer never
        // runs.
        bool secondF1 = true;
        checkAndClose(modal, secondF1);
        // The call blocks until the timer's reject and then returns true.
        EXPECT_TRUE(form->about().showAboutOnF1(Qt::Key_F1)) << time;
        EXPECT_TRUE(modal) << time;
        EXPECT_FALSE(secondF1) << time;
        EXPECT_FALSE(form->about().window().isVisible()) << time;
        // Exactly one TfrmAbout child after each round shows that the second F1 reused the window
        // built by the first.
        EXPECT_EQ(form->findChildren<TfrmAbout*>().size(), 1) << time;
    }
}

// The main window's key handling passes F1 on whatever modifiers are held and whichever control
// has the focus.
TEST_F(AboutFromMainWindow, F1FromAnyControlWithOrWithoutModifiers) {
    show();
    form->about().CreateAboutWindow();
    // Every one of these five modifier sets must open the window.
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier};
    std::vector<bool> shown;
    for (const Qt::KeyboardModifiers held : modifiers) {
        // The timer is queued before the key is sent. sendEvent then blocks in the modal loop,
        // where the timer records visibility and rejects.
        QTimer::singleShot(0, form.get(), [&] {
            shown.push_back(form->about().window().isVisible());
            form->about().window().reject();
        });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, held);
        // The key goes to the close button and not to the form, so F1 has to reach the about logic
        // from a child control.
        QApplication::sendEvent(form->btnClose, &press);
    }
    // One true entry per modifier set; a missing entry means the window never opened for that set.
    EXPECT_EQ(shown, std::vector<bool>(std::size(modifiers), true));
}
