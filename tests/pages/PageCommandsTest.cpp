/*
 * Tests the read and write buttons of the parameter pages against a simulated reader. Reads
 * refresh only their group and retake its snapshot, so the group's write button turns off. Writes
 * send the group's bytes, after which the main record must match a fresh read of the blocks.
 * Failing reads and writes show their text followed by Retry and leave the page as it was. Values
 * that cannot be encoded stop a write before any frame is sent. The last tests cover buttons while
 * disconnected and number boxes holding out-of-range or empty text.
 */
#include "PagesHarness.h"
#include "support/ContextProbe.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <functional>

namespace {
// Follows every read or write failure text in these tests, starting on a new line of the box.
const QString Retry = "\rПроверьте подключение считывателя и повторите попытку.";
} // namespace

class PageCommands : public PagesHarness {};

// A read button: the reader's block changes behind the window, the read brings it onto the page.
struct ReadCase {
    const char* name;
    TModeView mode;
    const char* button;
    std::uint8_t code; // the block that changes
    int offset;        // the byte that changes
    char value;        // its new value
    // Reads from the page the text that should show the changed byte; expected is that text after
    // a successful read.
    std::function<QString(TParameterPages&)> shown;
    QString expected;
    const char* writeButton;
    // The failure text without the Retry suffix.
    const char* failure;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadCommand : public PageCommands, public ::testing::WithParamInterface<ReadCase> {};

// After the read, the write button is off because the snapshot now equals what was read. No write
// reaches the reader.
TEST_P(ReadCommand, RefreshesItsGroupAndTakesTheSnapshot) {
    const ReadCase& c = GetParam();
    connectIn(c.mode);
    reader().blocks[c.code][c.offset] = c.value;
    click(c.button);

    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(c.shown(pages()), c.expected);
    EXPECT_FALSE(control<QPushButton>(c.writeButton)->isEnabled());
    EXPECT_TRUE(reader().writes().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(ReadCommand, FailureShowsItsTextAndLeavesThePage) {
    const ReadCase& c = GetParam();
    connectIn(c.mode);
    const QString before = c.shown(pages());
    reader().blocks[c.code][c.offset] = c.value;
    // The read of the changed block fails with status -4, so the page keeps the text it had before
    // the change.
    reader().faults[{c.code, 0}].status = -4;
    click(c.button);

    EXPECT_EQ(boxes(), (std::vector<Box>{{c.failure + Retry, "Ошибка!", 16}}));
    EXPECT_EQ(c.shown(pages()), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The Wiegand case sets format code 58 in byte 0 of block 129, and the list shows "Wiegand 58".
// The Card case puts start block 9 in byte 6 of block 128.
INSTANTIATE_TEST_SUITE_P(
    EveryReadButton, ReadCommand,
    ::testing::Values(
        ReadCase{"Simple", modeSimple, "btnReadConfDev2", 129, 1, 33,
                 [](TParameterPages& p) { return p.sePulseWidth2->text(); }, "33", "btnWriteConfDev2",
                 "Во время чтения параметров конфигурации произошла ошибка!"},
        ReadCase{"Device", modeDeveloper, "btnReadConfDev", 131, 0, 77,
                 [](TParameterPages& p) { return p.edtRSAddress->text(); }, "77", "btnWriteConfDev",
                 "Во время чтения параметров конфигурации произошла ошибка!"},
        ReadCase{"Wiegand", modeDeveloper, "btnReadWiegand", 129, 0, 58,
                 [](TParameterPages& p) { return p.cmbWiegandFormat->currentText(); }, "Wiegand 58",
                 "btnWriteWiegand", "Во время чтения параметров конфигурации Wiegand произошла ошибка!"},
        ReadCase{"QR", modeDeveloper, "btnReadQR", 130, 27, 4,
                 [](TParameterPages& p) { return p.cmbOperatingMode->currentText(); }, "Чили", "btnWriteQR",
                 "Во время чтения параметров конфигурации QR-кода произошла ошибка!"},
        ReadCase{"Card", modeDeveloper, "btnReadCard", 128, 6, 9,
                 [](TParameterPages& p) { return p.seStartBlock->text(); }, "9", "btnWriteCard",
                 "Во время чтения параметров конфигурации карт произошла ошибка!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The simple read takes the device block first and then the connection block, which fails here
// with -2.
TEST_F(PageCommands, AReadStoppedByItsSecondBlockKeepsTheFirstInTheRecordOnly) {
    connectIn(modeSimple);
    pages().sePulseWidth2->setValue(40); // an unsaved change
    reader().blocks[131][12] = 0;        // backlight off in the device block
    reader().faults[{129, 0}].status = -2;
    click("btnReadConfDev2");

    EXPECT_EQ(boxes(), (std::vector<Box>{{"Во время чтения параметров конфигурации произошла ошибка!" + Retry,
                                          "Ошибка!", 16}}));
    // The device block's backlight byte reaches the record, but the page still shows item 1. The
    // unsaved pulse width 40 also stays, so the write button stays enabled.
    EXPECT_EQ(form->QRReader()->FKeyLight, 0);
    EXPECT_EQ(pages().cmbKeyLght2->currentIndex(), 1);
    EXPECT_EQ(pages().sePulseWidth2->value(), 40);
    EXPECT_TRUE(pages().btnWriteConfDev2->isEnabled());
    // The card block was never asked for.
    for (const sim::Frame& f : reader().frames)
        EXPECT_NE(f.code, 128);
}

// The simple read also asks for the firmware name again and puts it both on the page and in the
// record.
TEST_F(PageCommands, TheSimpleReadRenewsTheFirmwareName) {
    connectIn(modeSimple);
    reader().firmwareName = "Kavro-QR-VKE-1.0.4";
    click("btnReadConfDev2");
    EXPECT_EQ(pages().edtFirmwareVersion2->text(), "Kavro-QR-VKE-1.0.4");
    EXPECT_EQ(form->QRReader()->FFirmwareVersion, "Kavro-QR-VKE-1.0.4");
}

// A write button: one change on the page, then what reached the reader and what was shown.
struct WriteCase {
    const char* name;
    TModeView mode;
    std::function<void(TParameterPages&)> change;
    const char* button;
    std::uint8_t code;
    std::function<void(const QByteArray&)> check; // the payload the reader received
    QString success;
    QString failure;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteCommand : public PageCommands, public ::testing::WithParamInterface<WriteCase> {};

// After a write, the button turns off and the main record must equal what a fresh read of all four
// blocks gives.
TEST_P(WriteCommand, SendsTheGroupAndMakesItTheSnapshot) {
    const WriteCase& c = GetParam();
    connectIn(c.mode);
    // The copy is taken before the change, so any field the four reads do not fill keeps its value
    // from before the change.
    const TQRReader before = *form->QRReader();
    c.change(pages());
    auto* write = control<QPushButton>(c.button);
    ASSERT_TRUE(write->isEnabled());
    click(c.button);

    EXPECT_EQ(boxes(), (std::vector<Box>{{c.success, "Информация", 64}}));
    const QByteArray payload = written(c.code);
    ASSERT_FALSE(payload.isEmpty());
    c.check(payload);
    EXPECT_FALSE(write->isEnabled());
    // The main record holds what the reader holds now: what a fresh read of the blocks gives.
    TQRReader reread = before;
    // Calls each BlockOperations read through a member pointer on the form's blocks object, which
    // ContextProbe exposes.
    for (auto read : {&BlockOperations::ReadDeviceParams, &BlockOperations::ReadConnectionParams,
                      &BlockOperations::ReadQRParams, &BlockOperations::ReadCardParams})
        ASSERT_TRUE((ContextProbe::blocks(form->context()).*read)(&reread));
    // Besides Compare, five fields are checked one by one.
    EXPECT_TRUE(form->QRReader()->Compare(&reread));
    EXPECT_EQ(form->QRReader()->FRSAddress, reread.FRSAddress);
    EXPECT_EQ(form->QRReader()->FMFCardBlockNumber, reread.FMFCardBlockNumber);
    EXPECT_EQ(form->QRReader()->FQROperatingMode, reread.FQROperatingMode);
    EXPECT_EQ(form->QRReader()->FCPUCardDFID, reread.FCPUCardDFID);
    EXPECT_EQ(form->QRReader()->FMFCardSecretKey, reread.FMFCardSecretKey);
}

TEST_P(WriteCommand, FailureKeepsTheWriteButton) {
    const WriteCase& c = GetParam();
    connectIn(c.mode);
    c.change(pages());
    // The write of the block fails with -6. The snapshot is not replaced, so the button stays
    // enabled.
    reader().faults[{c.code, 1}].status = -6;
    click(c.button);

    EXPECT_EQ(boxes(), (std::vector<Box>{{c.failure + Retry, "Ошибка!", 16}}));
    EXPECT_TRUE(control<QPushButton>(c.button)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriteButton, WriteCommand,
    ::testing::Values(WriteCase{"Simple", modeSimple,
                                [](TParameterPages& p) { p.sePulseWidth2->setValue(12); }, "btnWriteConfDev2",
                                129,
                                [](const QByteArray& b) {
                                    // Byte 0 is the connected format 26, byte 1 is the new width
                                    // 12, and byte 2 is the interval 10 read on connect.
                                    EXPECT_EQ(b[0], 26);
                                    EXPECT_EQ(b[1], 12);
                                    EXPECT_EQ(b[2], 10);
                                    EXPECT_EQ(b[3], 0);
                                },
                                "Параметры конфигурации считывателя успешно сохранены!",
                                "Во время записи параметров произошла ошибка!"},
                      WriteCase{"Device", modeDeveloper,
                                [](TParameterPages& p) {
                                    p.edtRSAddress->setText("42");
                                    p.cmbBaud->setCurrentIndex(4);
                                },
                                "btnWriteConfDev", 131,
                                [](const QByteArray& b) {
                                    // The address text "42" goes to byte 0, and baud index 4 goes
                                    // to byte 11.
                                    EXPECT_EQ(b[0], 42);
                                    EXPECT_EQ(b[11], 4);
                                    // The product key stays the reader's.
                                    EXPECT_EQ(b.mid(5, 6), QByteArray("QUARN\0", 6));
                                },
                                "Параметры конфигурации считывателя успешно сохранены!",
                                "Во время записи параметров конфигурации произошла ошибка!"},
                      WriteCase{"Wiegand", modeDeveloper,
                                [](TParameterPages& p) {
                                    // findData selects by code, so byte 0 carries 66 whatever
                                    // index that format has.
                                    p.cmbWiegandFormat->setCurrentIndex(p.cmbWiegandFormat->findData(66));
                                    p.cmbOutputFormat->setCurrentIndex(1);
                                },
                                "btnWriteWiegand", 129,
                                [](const QByteArray& b) {
                                    EXPECT_EQ(b[0], 66);
                                    EXPECT_EQ(b[3], 1);
                                    EXPECT_EQ(b[4], 1);
                                },
                                "Параметры конфигурации Wiegand успешно сохранены!",
                                "Во время записи параметров конфигурации Wiegand произошла ошибка!"},
                      WriteCase{"QR", modeDeveloper,
                                [](TParameterPages& p) {
                                    p.cmbOperatingMode->setCurrentIndex(2);
                                    p.cmbRepeatSwipeTime->setCurrentIndex(10);
                                },
                                "btnWriteQR", 130,
                                [](const QByteArray& b) {
                                    // Index 2 of the operating mode list carries code 5, and that
                                    // code, not the index, is sent in byte 27.
                                    EXPECT_EQ(b[27], 5);
                                    EXPECT_EQ(b[30], 10);
                                },
                                "Параметры конфигурации QR-кода успешно сохранены!",
                                "Во время записи параметров конфигурации QR-кода произошла ошибка!"},
                      WriteCase{"Card", modeDeveloper,
                                [](TParameterPages& p) {
                                    p.cbIDCard->click();
                                    p.cmbIDCard->setCurrentIndex(1);
                                    p.cmbEightByteCardSartbyte->setCurrentIndex(
                                        p.cmbEightByteCardSartbyte->findData(3));
                                    p.cmbContentOrder->setCurrentIndex(1);
                                },
                                "btnWriteCard", 128,
                                [](const QByteArray& b) {
                                    EXPECT_EQ(b.left(6), QByteArray("\xA0\xA1\xA2\xA3\xA4\xA5",
                                                                    6)); // keys go back unchanged
                                    // Identifiers go low byte first. The directory "3F00" gives
                                    // 0x00 then 0x3F. The file identifier "1000" gives 0xE8, the
                                    // low byte of 1000 = 0x03E8.
                                    EXPECT_EQ(b[24], 0x00);
                                    EXPECT_EQ(b[25], 0x3F);
                                    EXPECT_EQ(quint8(b[26]), 0xE8);
                                    EXPECT_EQ(b[29], 0x13); // CPU, MF and now ID cards
                                    EXPECT_EQ(b[30], 0x05); // CPU and ID cards report content
                                    // Byte 44 carries code 3, which findData selected in the start
                                    // byte list.
                                    EXPECT_EQ(b[44], 3);
                                    EXPECT_EQ(b[47], 4);
                                },
                                "Параметры конфигурации карт успешно сохранены!",
                                "Во время записи параметров конфигурации карт произошла ошибка!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Mifare model without backlight, with a card block changed at bytes 34, 42, 43 and 47. The
// simple write sends a fixed profile into the card block as well as the connection block.
TEST_F(PageCommands, TheSimpleWriteSendsTheFixedProfileOfAMifareReader) {
    reader().firmwareName = "Kavro-QR-VM-1.2.0";
    reader().blocks[131].chop(1);
    QByteArray card = cardBlock();
    card[34] = 5;
    card[42] = 2;
    card[43] = 1;
    card[47] = 0;
    reader().blocks[128] = card;
    connectIn(modeSimple);
    pages().sePulseInterval2->setValue(20);
    click("btnWriteConfDev2");

    ASSERT_EQ(boxes(), (std::vector<Box>{
                           {"Параметры конфигурации считывателя успешно сохранены!", "Информация", 64}}));
    const QByteArray b = written(128);
    // Bytes 34 and 42 to 47 take the profile's values whatever the reader held, while the first 34
    // bytes go back unchanged.
    ASSERT_EQ(b.size(), 49);
    EXPECT_EQ(b[34], 0);
    EXPECT_EQ(b[35], 8);
    EXPECT_EQ(b[42], 0);
    EXPECT_EQ(b[43], 4);
    EXPECT_EQ(b[44], 1);
    EXPECT_EQ(b[45], 8);
    EXPECT_EQ(b[47], 7);                  // all three orders reversed
    EXPECT_EQ(b.left(34), card.left(34)); // keys and card types as the reader held them
    // Byte 2 of the connection block carries the new interval 20.
    EXPECT_EQ(written(129)[2], 20);
}

// A value that cannot be sent stops the write before the reader is asked anything.
struct BadValue {
    const char* name;
    TModeView mode;
    std::function<void(TParameterPages&)> spoil;
    const char* button;
    QString named; // the bad value the message names
};

void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name;
}

class UnsendableValue : public PageCommands, public ::testing::WithParamInterface<BadValue> {};

// Exactly one error box names the bad value. No frame at all reaches the reader, and the button
// stays enabled so the user can correct the value.
TEST_P(UnsendableValue, StopsTheWriteWithAnErrorNamingIt) {
    const BadValue& c = GetParam();
    connectIn(c.mode);
    c.spoil(pages());
    auto* write = control<QPushButton>(c.button);
    ASSERT_TRUE(write->isEnabled());
    click(c.button);

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Ошибка!");
    EXPECT_EQ(boxes()[0].style, 16);
    EXPECT_TRUE(boxes()[0].text.contains(c.named)) << boxes()[0].text.toStdString();
    EXPECT_TRUE(reader().frames.empty());
    EXPECT_TRUE(write->isEnabled());
}

// Hex pairs are checked in order, and the message names the first bad pair: 'G2' is the third pair
// of the key, and '-0' the second of the directory.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, UnsendableValue,
    ::testing::Values(
        BadValue{"RS485Address", modeDeveloper, [](TParameterPages& p) { p.edtRSAddress->setText("12a"); },
                 "btnWriteConfDev", "'12a'"},
        BadValue{"FileIdentifier", modeDeveloper, [](TParameterPages& p) { p.edtCPUCardEFID->setText("x1"); },
                 "btnWriteCard", "'x1'"},
        // Numbers the block bytes cannot hold are refused, never sent wrapped (300 would be 44).
        BadValue{"RS485AddressOverAByte", modeDeveloper,
                 [](TParameterPages& p) { p.edtRSAddress->setText("300"); }, "btnWriteConfDev", "'300'"},
        BadValue{"RS485AddressNegative", modeDeveloper,
                 [](TParameterPages& p) { p.edtRSAddress->setText("-1"); }, "btnWriteConfDev", "'-1'"},
        BadValue{"FileIdentifierOverTwoBytes", modeDeveloper,
                 [](TParameterPages& p) { p.edtCPUCardEFID->setText("65536"); }, "btnWriteCard", "'65536'"},
        BadValue{"MFKeyPair", modeDeveloper,
                 [](TParameterPages& p) { p.edtMFUserKey->setText("A0A1G2A3A4A5"); }, "btnWriteCard", "'G2'"},
        BadValue{"DirectoryIdentifier", modeDeveloper,
                 [](TParameterPages& p) { p.edtCPUCardDFID->setText("3F-0"); }, "btnWriteCard", "'-0'"},
        BadValue{"WiegandFormatWithoutSelection", modeDeveloper,
                 [](TParameterPages& p) {
                     // The width change enables the button, so the write can reach the check of
                     // the empty format selection.
                     p.sePulseWidth->setValue(50);
                     p.cmbWiegandFormat->setCurrentIndex(-1);
                 },
                 "btnWriteWiegand", "Wiegand формат"},
        BadValue{"SimpleFormatNotOffered", modeSimple,
                 [](TParameterPages& p) {
                     p.cmbWiegandFormat2->setCurrentIndex(-1);
                     p.sePulseWidth2->setValue(50);
                 },
                 "btnWriteConfDev2", "Wiegand формат"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the first twelve key characters and the first four identifier characters are parsed, so the
// trailing junk in both texts passes.
TEST_F(PageCommands, AKeyTextIsCheckedOnlyAsFarAsTheReaderTakesIt) {
    connectIn(modeDeveloper);
    const QByteArray before = reader().blocks[128];
    // An odd trailing character and characters beyond the sixth pair are never sent.
    pages().edtMFUserKey->setText("A0A1A2A3A4A5zz");
    pages().edtCPUCardDFID->setText("3F00x");
    click("btnWriteCard");
    EXPECT_EQ(boxes(),
              (std::vector<Box>{{"Параметры конфигурации карт успешно сохранены!", "Информация", 64}}));
    // The six key bytes and the identifier (low byte first) are the pairs typed; every other
    // byte, the start block and byte behind the key included, goes back as read.
    QByteArray expected = before;
    // The key's six bytes replace bytes 0 to 5. The directory "3F00" fills bytes 24 and 25 low
    // byte first.
    expected.replace(0, 6, QByteArray::fromHex("A0A1A2A3A4A5"));
    expected[24] = char(0x00);
    expected[25] = char(0x3F);
    EXPECT_EQ(written(128).toHex().toStdString(), expected.toHex().toStdString());
}

// After disconnecting, each handler is called directly, bypassing the disabled buttons; none may
// show a box or send a frame.
TEST_F(PageCommands, WithTheLinkDownNoButtonDoesAnything) {
    connectIn(modeDeveloper);
    pages().sePulseWidth->setValue(50);
    form->SetDisconnectedState();
    reader().frames.clear();
    for (auto handler : {&TPagesController::btnReadConfDev2Click, &TPagesController::btnWriteConfDev2Click,
                         &TPagesController::btnReadConfDevClick, &TPagesController::btnWriteConfDevClick,
                         &TPagesController::btnReadWiegandClick, &TPagesController::btnWriteWiegandClick,
                         &TPagesController::btnReadQRClick, &TPagesController::btnWriteQRClick,
                         &TPagesController::btnReadCardClick, &TPagesController::btnWriteCardClick})
        (form->pages().*handler)();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(reader().frames.empty());
}

// The write reaches the reader's blocks, so a later connect reads back width 61 and format code 44
// and shows them unchanged.
TEST_F(PageCommands, AWrittenValueIsWhatTheNextConnectShows) {
    connectIn(modeSimple);
    pages().sePulseWidth2->setValue(61);
    pages().cmbWiegandFormat2->setCurrentIndex(pages().cmbWiegandFormat2->findData(44));
    click("btnWriteConfDev2");
    dialogs.addAnswer("yes");
    click("btnConnect"); // disconnect
    ASSERT_FALSE(form->Connected());

    click("btnConnect");
    ASSERT_TRUE(form->Connected());
    EXPECT_EQ(pages().sePulseWidth2->value(), 61);
    EXPECT_EQ(pages().cmbWiegandFormat2->currentText(), "Wiegand 44");
    EXPECT_FALSE(pages().btnWriteConfDev2->isEnabled());
}

// A number typed outside a box's range stays in view as typed and is shown as refused, the range
// in the box's tooltip; once the box takes it, it holds the nearest bound, and that is what the
// page writes (never the number with its last digit silently dropped).
TEST_F(PageCommands, ANumberOutsideTheRangeIsShownAsRefusedAndWrittenAsTheNearestBound) {
    // Each case pairs a box with typed text, whether the box shows it as refused, the value the
    // box takes, and the byte of block 129 it is written to.
    struct Case {
        QSpinBox* TParameterPages::*box;
        const char* typed;
        bool refused;
        int taken;  // the box's value once it took the text
        int offset; // the connection block's byte it is written to
        const char* range;
    };
    // For the range 1 to 99, "120" becomes 99 and "0" becomes 1. For the range 0 to 89, "95"
    // becomes 89.
    const Case cases[] = {
        {&TParameterPages::sePulseWidth, "120", true, 99, 1, "Диапазон от 1 до 99"},
        {&TParameterPages::sePulseWidth, "0", true, 1, 1, "Диапазон от 1 до 99"},
        {&TParameterPages::sePulseWidth, "42", false, 42, 1, "Диапазон от 1 до 99"},
        {&TParameterPages::sePulseInterval, "95", true, 89, 2, "Диапазон от 0 до 89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        connectIn(modeDeveloper);
        QSpinBox* box = pages().*c.box;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, c.typed);

        EXPECT_EQ(box->text(), c.typed);
        // The refused state is a dynamic property on the box's inner line edit.
        EXPECT_EQ(box->findChild<QLineEdit*>()->property("refused").toBool(), c.refused);
        EXPECT_EQ(box->toolTip(), c.range);
        // A focus-out event makes the box take its text and clamp it to the nearest bound.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &leave);
        EXPECT_EQ(box->value(), c.taken);
        EXPECT_EQ(box->text(), QString::number(c.taken));
        EXPECT_FALSE(box->findChild<QLineEdit*>()->property("refused").toBool());

        click("btnWriteWiegand");
        EXPECT_EQ(reader().blocks[129][c.offset], c.taken);
        // Disconnecting and clearing the records let the next case connect afresh.
        form->SetDisconnectedState();
        dialogs.clearRecords();
    }
}

// A number box emptied or holding no number counts as its lower bound, both in what is written
// and in what the box shows once it takes the text; never as the value it had before.
TEST_F(PageCommands, AnEmptiedNumberBoxCountsAsItsLowerBound) {
    struct Case {
        const char* typed;
        bool taken; // the box took the text (focus left it) before the write
        int width, interval;
    };
    // Empty or non-numeric width text writes 1 and an emptied interval writes 0, whether or not
    // the box took the text; "77" writes 77.
    const Case cases[] = {{"", false, 1, 0}, {"x", false, 1, 0}, {"", true, 1, 0}, {"77", false, 77, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.taken ? " taken" : ""));
        // Both bytes start at 30, so neither the reader's value nor the box's prior value can pass
        // for the lower bound.
        reader().blocks[129][1] = 30;
        reader().blocks[129][2] = 30;
        connectIn(modeDeveloper);
        for (QSpinBox* number : {pages().sePulseWidth, pages().sePulseInterval}) {
            // Minimum plus 9 (10 for the width, 9 for the interval) is a prior value that differs
            // from both the bound and 30.
            number->setValue(number->minimum() + 9);
            // The text is set on the inner line edit directly, so the box's value is not updated
            // until interpretText runs.
            number->findChild<QLineEdit*>()->setText(number == pages().sePulseWidth ? c.typed : "");
            if (c.taken)
                number->interpretText();
        }
        if (c.taken) {
            EXPECT_EQ(pages().sePulseWidth->value(), c.width);
        }
        EXPECT_TRUE(pages().btnWriteWiegand->isEnabled());
        click("btnWriteWiegand");
        EXPECT_EQ(reader().blocks[129][1], c.width);
        EXPECT_EQ(reader().blocks[129][2], c.interval);
        form->SetDisconnectedState();
        dialogs.clearRecords();
    }
}
