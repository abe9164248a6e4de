// The window at any screen and scale: it opens within the screen's room, and at its least size
// every page shows whole (no label cut short, no control outside its frame, no list or button
// narrower than its text); given less room still, the pages scroll rather than clip. Run once per
// screen and scale (see CMakeLists.txt): the offscreen screen is the one the environment sets.
#include "about/AboutForm.h"
#include "history/HistoryForm.h"
#include "maintenance/VersionInfo.h"
#include "pages/PagesHarness.h"
#include "service/ServicePage.h"
#include "shell/QtDialogs.h"
#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>

namespace {
// What is cut short or misplaced among the widgets shown in Top.
QStringList faultsIn(QWidget* top) {
    QStringList faults;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->objectName().startsWith("qt_") || qobject_cast<QScrollBar*>(w))
            continue;
        const QString name =
            w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
        QWidget* parent = w->parentWidget();
        if (parent && !parent->objectName().startsWith("qt_scrollarea") &&
            !parent->rect().contains(w->geometry()))
            faults << name + " outside its frame";
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                                 : label->width() >= label->sizeHint().width();
            if (!whole)
                faults << name + " cut: " + label->text();
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            const int room =
                list->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                    .width();
            for (int i = 0; i < list->count(); ++i)
                if (list->fontMetrics().horizontalAdvance(list->itemText(i)) > room)
                    faults << name + " too narrow for " + list->itemText(i);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->width() < button->minimumSizeHint().width() ||
                button->height() < button->minimumSizeHint().height())
                faults << name + " cut: " + button->text();
        }
    }
    return faults;
}

std::string shown(const QStringList& faults) {
    return faults.join("; ").toStdString();
}

QScrollArea* scrollOf(QWidget* page) {
    return qobject_cast<QScrollArea*>(page) ? static_cast<QScrollArea*>(page)
                                            : page->findChild<QScrollArea*>();
}
} // namespace

class WindowLayout : public PagesHarness {
protected:
    // The screen's room for the window, as the program reckons it.
    QSize room() const { return form->screen()->availableGeometry().size() - QSize(0, 32); }

    // Every page of the mode, connected to a reader with keypad, the service tab shown.
    std::vector<QWidget*> pagesIn(TModeView mode) {
        form = std::make_unique<TMainForm>(inProcessLink());
        connectIn(mode);
        form->PagerMain->setTabVisible(form->PagerMain->indexOf(form->tsService), true);
        form->firmware().view().edUpdateFileName->setText(
            "/opt/KavroQR/Data/Firmaware/KavroQR-VKE-sample.bin");
        if (mode == modeSimple)
            return {form->tsConfig, form->tsService};
        return {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting, form->tsService};
    }

    // The page as a person sees it, once its nested layouts have settled.
    void showPage(QWidget* page) {
        form->PagerMain->setCurrentWidget(page);
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
};

TEST_F(WindowLayout, TheWindowOpensWithinTheScreen) {
    show();
    const QRect screen = form->screen()->availableGeometry();
    SCOPED_TRACE(testing::Message() << "screen room " << screen.width() << "x" << screen.height());
    // The scale divides the screen's room (1280 x 800 at 2.0 leaves 640 x 400).
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains("1280x800")) {
        EXPECT_NEAR(screen.width(), 1280 / scale, 1.0);
    }
    EXPECT_LE(form->width(), screen.width());
    EXPECT_LE(form->height(), screen.height());
    EXPECT_LE(form->minimumWidth(), form->width());
    EXPECT_LE(form->minimumHeight(), form->height());
    // The designed size wherever it fits.
    EXPECT_EQ(form->size(), QSize(920, 600).boundedTo(room()));
    EXPECT_EQ(form->minimumSize(), QSize(900, 585).boundedTo(room()));
}

TEST_F(WindowLayout, AtTheLeastSizeEveryPageShowsWhole) {
    for (const TModeView mode : {modeSimple, modeDeveloper}) {
        std::vector<QWidget*> pages = pagesIn(mode);
        form->resize(form->minimumSize());
        QApplication::processEvents();
        pages.push_back(form->tsStart);
        for (QWidget* page : pages) {
            SCOPED_TRACE(page->objectName().toStdString());
            if (page == form->tsStart)
                form->SetDisconnectedState();
            showPage(page);
            EXPECT_EQ(shown(faultsIn(page)), "");
            EXPECT_EQ(shown(faultsIn(form->btnClose->parentWidget())), "") << "the bottom bar";
            // Where the screen has room for the designed least size, nothing needs scrolling.
            QScrollArea* scroll = scrollOf(page);
            ASSERT_NE(scroll, nullptr);
            if (form->minimumSize() == QSize(900, 585)) {
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            }
        }
    }
}

// A window made smaller than its least size (a window manager may do it) keeps every control
// whole: the page scrolls.
TEST_F(WindowLayout, WithLessRoomThePagesScrollInsteadOfClipping) {
    std::vector<QWidget*> pages = pagesIn(modeDeveloper);
    form->setMinimumSize(0, 0);
    form->resize(560, 380);
    QApplication::processEvents();
    for (QWidget* page : pages) {
        SCOPED_TRACE(page->objectName().toStdString());
        showPage(page);
        QScrollArea* scroll = scrollOf(page);
        ASSERT_NE(scroll, nullptr);
        EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width());
        EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height());
        EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible());
        EXPECT_EQ(shown(faultsIn(scroll->widget())), "");
    }
}

// The about window and the file dialogs open within the screen's room too, however large the
// scale: their buttons and the file name field stay on the screen. Long values wrap rather than
// widen the about window past the screen.
TEST_F(WindowLayout, TheAboutWindowAndTheFileDialogsFitTheScreen) {
    show();
    AboutValues values = AboutValues::Read(VersionInfo(), QString(), true);
    values.rows[1] = "Утилита настройки бесконтактных считывателей серии Kavro-QR для сервисных инженеров";
    values.rows[8] = "Debian GNU/Linux 12 (bookworm), linux 6.1.0-28-amd64 #1 SMP PREEMPT_DYNAMIC Debian";
    {
        TfrmAbout about(values, form.get());
        about.show();
        QApplication::processEvents();
        EXPECT_LE(about.width(), room().width());
        EXPECT_LE(about.height(), room().height());
        EXPECT_EQ(shown(faultsIn(&about)), "");
    }

    QtDialogs screen;
    screen.setParentWindow(form.get());
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        QSize size;
        QStringList faults;
        ModalDriver driver([&](QWidget* modal) {
            size = modal->size();
            // What a person needs of it lies inside the dialog (Qt's icon buttons draw no text).
            for (const char* name :
                 {"lookInCombo", "treeView", "fileNameEdit", "fileTypeCombo", "buttonBox"}) {
                auto* part = modal->findChild<QWidget*>(name);
                if (!part || !modal->rect().contains(QRect(part->mapTo(modal, QPoint()), part->size())) ||
                    part->width() < part->minimumSizeHint().width())
                    faults << QString(name) + " cut";
            }
            static_cast<QDialog*>(modal)->reject();
        });
        const FileDialogRequest request{QDir::tempPath(), "Файлы конфигурации KavroQR|*_KavroQRVE.conf",
                                        save ? "site_KavroQRVE.conf" : ""};
        EXPECT_EQ(save ? screen.saveFile(request) : screen.openFile(request), "");
        EXPECT_TRUE(driver.acted());
        EXPECT_LE(size.width(), room().width());
        EXPECT_LE(size.height(), room().height());
        EXPECT_EQ(shown(faults), "");
    }
}

// The journal of operations too, with rows that widen its columns.
TEST_F(WindowLayout, TheJournalFitsTheScreen) {
    show();
    std::vector<HistoryRecord> records(3);
    for (HistoryRecord& record : records) {
        record.time = QDateTime::currentDateTimeUtc();
        record.operation = HistoryOperation::Default;
        record.model = "Kavro-QR-VKE";
        record.fileName = "/opt/KavroQR/Data/Conf/default_KavroQRE.dat";
        record.ok = true;
    }
    THistoryForm journal(records, QString(), true, form.get());
    journal.show();
    QApplication::processEvents();
    EXPECT_LE(journal.width(), room().width());
    EXPECT_LE(journal.height(), room().height());
    for (QWidget* part :
         {static_cast<QWidget*>(journal.btnRestore), static_cast<QWidget*>(journal.btnCloseHistory)})
        EXPECT_TRUE(journal.rect().contains(QRect(part->mapTo(&journal, QPoint()), part->size())))
            << part->objectName().toStdString();
}
