// What the window tells a technician besides its pages: which link it talks through (the virtual
// reader never passes for a real one, a missing library is named) and a busy cursor that stays
// until the error box has been seen.
#include "support/WindowHarness.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Scripted dialogs that also note whether the busy cursor was up when each box came.
class CursorNotingDialogs : public ScriptedDialogs {
public:
    std::vector<bool> busyAtBox;

protected:
    int showMessage(const QString& text, const QString& title, int style, const QString& details) override {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedDialogs::showMessage(text, title, style, details);
    }
};
} // namespace

class LinkAndCursor : public WindowHarness {
protected:
    QLabel* linkStatus() const { return form->findChild<QLabel*>("lbLinkStatus"); }
};

// The error box of a failed connect or page read comes while the busy cursor is still up; the
// normal cursor is back once it has been answered.
TEST_F(LinkAndCursor, TheErrorBoxComesBeforeTheNormalCursor) {
    struct Case {
        const char* name;
        const char* faults; // applied before the click, after a connect if any
        bool connectFirst;
        const char* button;
    };
    const Case cases[] = {
        {"no link", "nolink", false, "btnConnect"},
        {"block read of the connect", "130r=-2", false, "btnConnect"},
        {"page read", "129r=-4", true, "btnReadConfDev2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader().reset();
        CursorNotingDialogs noting;
        Dialogs::install(&noting);
        form = std::make_unique<TMainForm>(inProcessLink());
        show();
        if (c.connectFirst) {
            click("btnConnect");
            ASSERT_TRUE(form->Connected());
        }
        ASSERT_TRUE(reader().applyFaults(c.faults));
        click(c.button);

        ASSERT_EQ(noting.messages().size(), 1u);
        EXPECT_EQ(noting.messages()[0]["style"].toInt(), 16);
        EXPECT_EQ(noting.busyAtBox, std::vector<bool>{true});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        Dialogs::install(&dialogs);
    }
}

// The bottom bar names the virtual reader, says nothing of a real library and names a missing
// one, whose connect then says which file it looked for rather than asking to check the cable.
TEST_F(LinkAndCursor, TheBottomBarSaysWhatTheProgramTalksTo) {
    show();
    EXPECT_TRUE(linkStatus()->isVisible());
    EXPECT_EQ(linkStatus()->text(), "Связь: виртуальный считыватель");

    LinkFunctions real = sim::linkFunctions();
    real.VirtualReaderMark = nullptr;
    form = std::make_unique<TMainForm>(std::make_unique<ReaderLink>(real));
    show();
    EXPECT_FALSE(linkStatus()->isVisible());
    click("btnConnect");
    EXPECT_TRUE(form->Connected()) << "the same reader, through a library that is not the virtual one";

    form = std::make_unique<TMainForm>(ReaderLink::load(programPath("libQrlib.so")));
    show();
    EXPECT_TRUE(linkStatus()->isVisible());
    EXPECT_EQ(linkStatus()->text(), "Библиотека связи не найдена");
    EXPECT_TRUE(linkStatus()->toolTip().contains(programPath("libQrlib.so")));
    dialogs.clearRecords();
    click("btnConnect");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QJsonObject box = dialogs.messages()[0];
    EXPECT_TRUE(box["text"].toString().startsWith("Не найдена библиотека связи со считывателем:\r" +
                                                  programPath("libQrlib.so") + "\r"))
        << box["text"].toString().toStdString();
    EXPECT_EQ(box["title"].toString(), "Ошибка!");
    EXPECT_EQ(box["style"].toInt(), 16);
    EXPECT_FALSE(form->Connected());
}
