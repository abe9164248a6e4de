/*
 * Tests connecting to and disconnecting from a simulated reader through the main form's connect
 * button. A successful connect in either mode reads the reader's blocks into the pages, opens that
 * mode's tabs and leaves the write buttons disabled. Each refusal case arranges one fault on the
 * reader and expects exactly its message boxes and a return to the disconnected state, which
 * expectDisconnected checks. Other tests cover an exception thrown from a message box, the
 * confirmation asked before disconnecting, and which pages come to front on the way.
 */
#include "PagesHarness.h"

#include "base/AppError.h"
#include "widgets/ReaderPicture.h"

#include <QApplication>
#include <functional>

namespace {
// The same text is expected whichever of the four parameter block reads fails.
const QString ReadFailure = "Во время чтения параметров конфигурации считывателя произошла ошибка!\r"
                            "Проверьте подключение и повторите попытку.";

// Finds the page's picture by the page's object name followed by "Picture". findChild returns null
// when no child has that name.
ReaderPicture* pictureOf(QWidget* page) {
    return page->findChild<ReaderPicture*>(page->objectName() + "Picture");
}
} // namespace

class Connecting : public PagesHarness {
protected:
    // The window is back where it started: disconnected, record released, link closed.
    void expectDisconnected() {
        EXPECT_FALSE(form->Connected());
        EXPECT_FALSE(form->QRReader());
        EXPECT_FALSE(reader().linkOpen);
        EXPECT_EQ(form->btnConnect->text(), "Подключиться");
        EXPECT_EQ(form->PagerMain->currentWidget(), form->tsStart);
        for (QWidget* page :
             {form->tsConfig, form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting})
            EXPECT_FALSE(tabEnabled(page)) << page->objectName().toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

// With the harness's default reader in the simple mode, only tsConfig is shown and enabled, and it
// comes to front.
TEST_F(Connecting, SimpleModeOpensTheSimplePageWithTheReadersValues) {
    show();
    click("btnConnect");

    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(form->Connected());
    // One click counts as one connection.
    EXPECT_EQ(form->countConnections(), 1);
    EXPECT_EQ(form->btnConnect->text(), "Отключиться");
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsConfig);
    EXPECT_TRUE(tabVisible(form->tsConfig));
    EXPECT_TRUE(tabEnabled(form->tsConfig));
    for (QWidget* page : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting}) {
        EXPECT_FALSE(tabVisible(page));
        EXPECT_FALSE(tabEnabled(page));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The blocks were read in the order device, QR, connection, card.
    std::vector<int> reads;
    // Frames with codes of 128 and above are block reads. Block 131 is read twice: first for the
    // manufacturer check, which the refusal cases break through block 131, and then as the device
    // block.
    for (const sim::Frame& f : reader().frames)
        if (f.code >= 128)
            reads.push_back(f.code);
    EXPECT_EQ(reads, (std::vector<int>{131, 131, 130, 129, 128}));

    // These values come from the harness's default blocks and firmware name.
    EXPECT_EQ(pages().cmbWiegandFormat2->currentText(), "Wiegand 26");
    EXPECT_EQ(pages().sePulseWidth2->value(), 5);
    EXPECT_EQ(pages().sePulseInterval2->value(), 10);
    EXPECT_EQ(pages().edtModel2->text(), "Kavro-QR-VKE");
    EXPECT_EQ(pages().edtCardFormat2->text(), "EM-Marine");
    // A reader with keypad offers its key backlight.
    EXPECT_FALSE(pages().cmbKeyLght2->isHidden());
    // The backlight list shows item 1 because the default device block carries its backlight byte.
    EXPECT_EQ(pages().cmbKeyLght2->currentIndex(), 1);
    EXPECT_FALSE(pages().btnWriteConfDev2->isEnabled());
    // The picture follows the model in the firmware name.
    EXPECT_EQ(pictureOf(form->tsConfig)->variant(), ReaderPicture::Variant::VK);
}

// A firmware name of another model and a device block one byte short, connected in the developer
// mode.
TEST_F(Connecting, DeveloperModeOpensTheThreeDeveloperPages) {
    reader().firmwareName = "Kavro-QR-HM-2.0.0";
    reader().blocks[131].chop(1); // no keypad, no backlight byte
    form->context().SetDeveloperMode(modeDeveloper);
    show();
    click("btnConnect");

    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsDeviceMain);
    EXPECT_FALSE(tabVisible(form->tsConfig));
    EXPECT_FALSE(tabEnabled(form->tsConfig));
    for (QWidget* page : {form->tsDeviceMain, form->tsWiegandAndQR, form->tsReadCardSetting}) {
        EXPECT_TRUE(tabVisible(page));
        EXPECT_TRUE(tabEnabled(page));
    }
    EXPECT_EQ(pages().edtProductKey->text(), "QUARN");
    EXPECT_EQ(pages().edtCardFormat->text(), "Mifare");
    EXPECT_EQ(pages().edtRSAddress->text(), "1");
    // The developer list offers 7 formats, against 3 in the simple mode.
    EXPECT_EQ(pages().cmbWiegandFormat->count(), 7);
    EXPECT_EQ(pages().edtCPUCardDFID->text(), "3F00");
    EXPECT_EQ(pages().edtCPUCardEFID->text(), "1000");
    // The 12-byte device block has no key backlight: its list is shown but cannot be changed.
    EXPECT_TRUE(pages().cmbBaud->isEnabled());
    EXPECT_FALSE(pages().cmbKeyLght->isEnabled());
    EXPECT_EQ(pages().cmbKeyLght->toolTip(),
              "Подсветка клавиш: не записывается — считыватель Kavro-QR-HM не поддерживает этот параметр");
    EXPECT_TRUE(pages().cmbCPUCard->isEnabled());
    // The ID card list starts disabled because the default card block has the ID type off; the
    // Card write case turns it on.
    EXPECT_FALSE(pages().cmbIDCard->isEnabled());
    for (QPushButton* write :
         {pages().btnWriteConfDev, pages().btnWriteWiegand, pages().btnWriteQR, pages().btnWriteCard})
        EXPECT_FALSE(write->isEnabled()) << write->objectName().toStdString();
    EXPECT_EQ(pictureOf(form->tsDeviceMain)->variant(), ReaderPicture::Variant::H);
    // The card page's picture is only checked after the page comes to front.
    form->PagerMain->setCurrentWidget(form->tsReadCardSetting);
    EXPECT_EQ(pictureOf(form->tsReadCardSetting)->variant(), ReaderPicture::Variant::H);
    // The service page's blank picture is the service page's to show or hide, never redrawn.
    EXPECT_EQ(pictureOf(form->tsService)->variant(), ReaderPicture::Variant::Blank);

    // A reader with the backlight byte, connected next, offers the list again.
    click("btnConnect");
    // The byte is restored between the disconnect and the next connect. The enabled list and empty
    // tooltip show that nothing from the previous reader is kept.
    reader().blocks[131].append('\1');
    click("btnConnect");
    ASSERT_TRUE(form->Connected());
    EXPECT_TRUE(pages().cmbKeyLght->isEnabled());
    EXPECT_TRUE(pages().cmbKeyLght->toolTip().isEmpty());
}

TEST_F(Connecting, ManufacturerIsComparedWithoutCaseAndTrimmed) {
    // Bytes 5 to 10 of block 131 hold the manufacturer. A different letter case and a trailing
    // space must still be accepted.
    reader().blocks[131].replace(5, 6, QByteArray("Quarn ", 6));
    show();
    click("btnConnect");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(form->Connected());
}

// arrange changes the reader before the connect. boxes lists every message expected in order, and
// an empty list means the refusal shows none.
struct Refusal {
    const char* name;
    std::function<void(sim::VirtualReader&)> arrange;
    std::vector<Box> boxes;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class ConnectRefusal : public Connecting, public ::testing::WithParamInterface<Refusal> {};

// Every refusal counts one connection attempt and leaves the form exactly as expectDisconnected
// describes, with the simple mode's tabs still chosen.
TEST_P(ConnectRefusal, ShowsItsBoxAndReturnsToTheDisconnectedState) {
    GetParam().arrange(reader());
    show();
    click("btnConnect");

    EXPECT_EQ(boxes(), GetParam().boxes);
    EXPECT_EQ(form->countConnections(), 1);
    expectDisconnected();
    // The developer tabs stay closed in the simple mode.
    EXPECT_TRUE(tabVisible(form->tsConfig));
    EXPECT_FALSE(tabVisible(form->tsDeviceMain));
}

// Faults are keyed by block code and a second number. These tests use 0 for reads and 1 for
// writes, and set either a status or a shortened answer length.
INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, ConnectRefusal,
    ::testing::Values(
        Refusal{"LinkDoesNotOpen",
                [](sim::VirtualReader& r) { r.linkOpens = false; },
                {{"Невозможно подключиться к считывателю!\rПроверьте подключение и повторите попытку.",
                  "Ошибка!", 16}}},
        // An update cut short after the erase: the reader answers only in its bootloader.
        Refusal{"ReaderWaitsInItsBootloader",
                [](sim::VirtualReader& r) {
                    // In the bootloader after an erase, the reader is refused with its own message
                    // rather than with the generic link error.
                    r.mode = sim::Mode::Bootloader;
                    r.erased = true;
                },
                {{"Считыватель ожидает обновления прошивки: предыдущее обновление не было завершено.\r"
                  "Завершите обновление на странице «Обслуживание» или командой kavroqr-cli flash ОБРАЗ.",
                  "Ошибка!", 16}}},
        Refusal{"ManufacturerQueryFails",
                [](sim::VirtualReader& r) {
                    r.faults[{131, 0}].status = -7;
                },
                {{"Невозможно считать производителя считывателя!", "Внимание!", 48}}},
        Refusal{"ManufacturerAnswerTooShort",
                [](sim::VirtualReader& r) {
                    // A 10-byte answer is too short for the manufacturer check itself.
                    r.faults[{131, 0}].answerLength = 10;
                },
                {{"Невозможно считать производителя считывателя!", "Внимание!", 48}}},
        Refusal{"OtherManufacturer",
                [](sim::VirtualReader& r) { r.blocks[131].replace(5, 6, QByteArray("OTHERS", 6)); },
                {{"Считыватели от данного производителя не поддерживаются!", "Внимание!", 48}}},
        Refusal{"FirmwareQueryFails",
                [](sim::VirtualReader& r) {
                    // The status reaches the message: -5 appears in its text. A blank firmware
                    // name, in the next case, refuses the connect without any box.
                    r.faults[{18, 0}].status = -5;
                },
                {{"В процессе выполнения произошла ошибка, код: -5", "Ошибка!", 16}}},
        Refusal{"FirmwareNameEmpty", [](sim::VirtualReader& r) { r.firmwareName = "  "; }, {}},
        Refusal{"UnsupportedModel",
                [](sim::VirtualReader& r) { r.firmwareName = "Kavro-QR-XE-1.0"; },
                {{"Модель считывателя с версией прошивки \"Kavro-QR-XE-1.0\" не поддерживается!", "Внимание!",
                  48}}},
        Refusal{"DeviceBlockFails",
                [](sim::VirtualReader& r) {
                    // A 40-byte answer passes the manufacturer check but is short for the device
                    // block, so the failure moves to the block read.
                    r.faults[{131, 0}].answerLength = 40;
                },
                {{ReadFailure, "Ошибка!", 16}}},
        Refusal{"QRBlockFails",
                [](sim::VirtualReader& r) {
                    r.faults[{130, 0}].status = -1;
                },
                {{ReadFailure, "Ошибка!", 16}}},
        Refusal{"ConnectionBlockFails",
                [](sim::VirtualReader& r) {
                    r.faults[{129, 0}].status = -1;
                },
                {{ReadFailure, "Ошибка!", 16}}},
        Refusal{"CardBlockFails",
                [](sim::VirtualReader& r) {
                    // The card block is 49 bytes long (see the simple write test), so a 48-byte
                    // answer is one byte short.
                    r.faults[{128, 0}].answerLength = 48;
                },
                {{ReadFailure, "Ошибка!", 16}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A box that fails in the middle of connecting: the error leaves the handler, but the cursor
// and the link do not stay behind.
class ThrowingDialogs : public ScriptedDialogs {
public:
    // While armed, every message box throws AppError instead of returning an answer.
    bool armed = true;

protected:
    int showMessage(const QString& text, const QString& title, int style, const QString& details) override {
        if (armed)
            throw AppError("box failed");
        return ScriptedDialogs::showMessage(text, title, style, details);
    }
};

// Each failure leads to a message box, which throws there. The test checks that the cursor and the
// link are still restored.
TEST_F(Connecting, AnErrorOnTheWayStillRestoresCursorAndLink) {
    const std::pair<const char*, std::function<void(sim::VirtualReader&)>> failures[] = {
        {"refusal", [](sim::VirtualReader& r) { r.blocks[131].replace(5, 6, QByteArray("OTHERS", 6)); }},
        {"block read",
         [](sim::VirtualReader& r) {
             r.faults[{130, 0}].status = -1;
         }},
    };
    show();
    for (const auto& [name, arrange] : failures) {
        SCOPED_TRACE(name);
        // The reader is reset each time, so the faults of the first case do not carry into the
        // second.
        reader().reset();
        arrange(reader());
        ThrowingDialogs failing;
        Dialogs::install(&failing);
        // The handler is called directly, so its exception reaches EXPECT_THROW rather than Qt's
        // event loop.
        EXPECT_THROW(form->connection().btnConnectClick(), AppError);
        // Disarming lets any box shown after the throw use the scripted path.
        failing.armed = false;
        expectDisconnected();
        // The harness's dialogs are reinstalled before the local ThrowingDialogs is destroyed at
        // the end of the iteration.
        Dialogs::install(&dialogs);
    }
}

// Answering "no" leaves the connection, the record, the page and the configuration folder
// untouched. Answering "yes" disconnects, and disconnecting does not add to the connection count.
TEST_F(Connecting, DisconnectingAsksFirstAndActsOnlyOnYes) {
    connectIn(modeSimple);
    const QString confDir = form->DefConfDir();

    dialogs.addAnswer("no");
    click("btnConnect");
    EXPECT_EQ(boxes(), (std::vector<Box>{{"Отключиться от считывателя?", "Утилита настройки", 36}}));
    EXPECT_TRUE(form->Connected());
    EXPECT_TRUE(form->QRReader());
    EXPECT_EQ(form->PagerMain->currentWidget(), form->tsConfig);
    EXPECT_EQ(form->DefConfDir(), confDir);

    dialogs.addAnswer("yes");
    click("btnConnect");
    expectDisconnected();
    EXPECT_EQ(form->countConnections(), 1);
}

// Opening, connecting and disconnecting bring the state's page straight to front: no other page
// shows (and runs its activation) on the way, in either mode.
TEST_F(Connecting, EachStateShowsItsPageWithoutPassingThroughOthers) {
    // A fresh form per mode records each page that comes to front.
    for (const TModeView mode : {modeSimple, modeDeveloper}) {
        SCOPED_TRACE(mode == modeSimple ? "simple" : "developer");
        form = std::make_unique<TMainForm>(inProcessLink());
        QStringList fronts;
        QObject::connect(form->PagerMain, &QTabWidget::currentChanged, form.get(),
                         [&] { fronts << form->PagerMain->currentWidget()->objectName(); });
        show();
        // Showing the form brings no other page to front.
        EXPECT_EQ(fronts, QStringList{});
        connectIn(mode);
        // Exactly one change per step: the mode's first page on connect, and tsStart on
        // disconnect.
        EXPECT_EQ(fronts, QStringList{mode == modeSimple ? "tsConfig" : "tsDeviceMain"});
        fronts.clear();
        dialogs.addAnswer("yes");
        click("btnConnect");
        EXPECT_EQ(fronts, QStringList{"tsStart"});
    }
}
