/*
 * Tests the reader session's framing over two kinds of link. One is a scripted transfer function
 * that records the request and returns whatever the test set. The other is the virtual reader,
 * used for the identity queries. The scripted tests check the frames that read and write exchanges
 * send, how status, answer bytes and reported length come back, and that out-of-range lengths
 * never reach past the 255-byte answer buffer. The identity tests check how manufacturer and
 * firmware texts are cut and trimmed, what text a failure leaves, and the connected flag.
 */
#include "dialogs/Report.h"
#include "reader/ReaderSession.h"
#include "support/TestEnvironment.h"

#include <climits>
#include <vector>

namespace {

// A link whose ReaderTransfer records the request and answers what the test scripted.
struct ScriptedTransfer {
    // The state is static because ReaderTransfer is a plain function pointer with no context
    // argument. functions() resets it whenever a fixture builds its link, so nothing carries over
    // between tests.
    static inline std::vector<std::uint8_t> request;
    static inline std::int32_t first = 0, last = 0;
    static inline std::int32_t status = 0;
    static inline QByteArray answer;
    static inline std::optional<std::int32_t> reportedLength;

    static std::int32_t KAVROQR_LINKCALL transfer(std::int32_t a, std::uint8_t* frame, std::int32_t length,
                                                  std::uint8_t* buffer, std::int32_t* answerLength,
                                                  std::int32_t b) {
        // The first and last arguments are kept only so tests can check they arrive as 255.
        first = a;
        last = b;
        // A negative length records an empty request instead of an invalid range.
        request.assign(frame, frame + std::max(length, 0));
        // At most 255 answer bytes are copied. reportedLength, when set, replaces the reported
        // length, so a test can claim more or fewer bytes than were copied.
        std::copy_n(answer.constData(), std::min<qsizetype>(answer.size(), 255), buffer);
        *answerLength = reportedLength.value_or(std::int32_t(std::min<qsizetype>(answer.size(), 255)));
        return status;
    }

    static LinkFunctions functions() {
        request.clear();
        first = last = status = 0;
        answer.clear();
        reportedLength.reset();
        LinkFunctions f;
        f.ReaderTransfer = &transfer;
        return f;
    }
};

class Exchange : public TestEnvironment {
protected:
    ReaderLink link{ScriptedTransfer::functions()};
    ReaderSession session{link};
};

} // namespace

// A read frame is exactly the code followed by direction 0, for every block code and for the
// firmware query.
TEST_F(Exchange, ReadSendsExactlyCodeAndReadDirection) {
    for (std::uint8_t code : {CommandCode::FirmwareVersion, CommandCode::CardBlock,
                              CommandCode::ConnectionBlock, CommandCode::QRBlock, CommandCode::DeviceBlock}) {
        ScriptedTransfer::answer = QByteArray("\x01\x02\x03", 3);
        const Answer answer = session.ReadExchange(code);
        EXPECT_EQ(ScriptedTransfer::request, (std::vector<std::uint8_t>{code, 0})) << int(code);
        EXPECT_EQ(ScriptedTransfer::first, 255);
        EXPECT_EQ(ScriptedTransfer::last, 255);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.length, 3);
        EXPECT_EQ(answer.buffer[2], 3);
    }
}

// A failed read still hands over what the library stored, with its status.
TEST_F(Exchange, FailedReadKeepsStatusAndBuffer) {
    ScriptedTransfer::status = -13;
    ScriptedTransfer::answer = "partial";
    const Answer answer = session.ReadExchange(CommandCode::QRBlock);
    EXPECT_EQ(answer.status, -13);
    EXPECT_EQ(answer.length, 7);
    EXPECT_EQ(answer.buffer[0], 'p');
}

// The frame is the payload plus the two header bytes; afterwards the caller's buffer and length
// describe the reader's answer, not what was sent.
TEST_F(Exchange, WriteSendsPayloadPlusTwoAndTakesBackTheAnswer) {
    // Sizes run from empty to MaxPayload, each filled with 1, 2, 3 and so on, so a shifted copy
    // would show.
    for (std::int32_t payload : {0, 1, 12, 49, ReaderSession::MaxPayload}) {
        AnswerBuffer buffer{};
        for (std::int32_t i = 0; i < payload; ++i)
            buffer[size_t(i)] = std::uint8_t(i + 1);
        ScriptedTransfer::answer = "ok!";
        std::int32_t length = payload;
        ASSERT_EQ(session.WriteExchange(CommandCode::CardBlock, buffer, length), 0) << payload;

        const auto& sent = ScriptedTransfer::request;
        ASSERT_EQ(sent.size(), size_t(payload + 2)) << payload;
        EXPECT_EQ(sent[0], CommandCode::CardBlock);
        EXPECT_EQ(sent[1], 1);
        for (std::int32_t i = 0; i < payload; ++i)
            EXPECT_EQ(sent[size_t(i + 2)], i + 1) << payload << " byte " << i;
        // length is in and out. It goes in as the payload size and comes back as the answer's 3
        // bytes, and buffer now holds the answer.
        EXPECT_EQ(length, 3) << payload;
        EXPECT_EQ(buffer[0], 'o');
        EXPECT_EQ(buffer[2], '!');
    }
}

TEST_F(Exchange, WriteStatusAndReportedLengthArePassedOn) {
    AnswerBuffer buffer{};
    std::int32_t length = 32;
    ScriptedTransfer::status = 5;
    // A reported 300 is passed on unclamped, and the transfer status becomes the exchange's
    // result.
    ScriptedTransfer::reportedLength = 300;
    EXPECT_EQ(session.WriteExchange(CommandCode::ConnectionBlock, buffer, length), 5);
    EXPECT_EQ(length, 300);
}

// A payload that cannot fit a frame is never sent.
TEST_F(Exchange, PayloadThatDoesNotFitIsNotSent) {
    // 255 is refused as well, so MaxPayload lies below it. -1 and INT_MAX probe both ends of the
    // range.
    for (std::int32_t payload : {-1, ReaderSession::MaxPayload + 1, 255, INT_MAX}) {
        AnswerBuffer buffer{};
        std::int32_t length = payload;
        EXPECT_NE(session.WriteExchange(CommandCode::CardBlock, buffer, length), 0) << payload;
        EXPECT_TRUE(ScriptedTransfer::request.empty()) << payload;
    }
}

// Whatever length the library reports, the bytes of an answer stay inside its buffer.
TEST_F(Exchange, ReportedLengthNeverReachesOutsideTheBuffer) {
    // Reported length paired with visible size. bytes() clamps to 0..255, so 300 shows 255 bytes
    // and -1 shows none, while answer.length keeps the raw value.
    const std::pair<std::int32_t, size_t> cases[] = {{INT_MIN, 0}, {-1, 0},    {0, 0},     {17, 17},
                                                     {255, 255},   {256, 255}, {300, 255}, {INT_MAX, 255}};
    for (const auto& [reported, visible] : cases) {
        ScriptedTransfer::answer = QByteArray(255, 'A');
        ScriptedTransfer::reportedLength = reported;
        const Answer answer = session.ReadExchange(CommandCode::FirmwareVersion);
        EXPECT_EQ(answer.length, reported) << "kept as reported";
        EXPECT_EQ(answer.bytes().size(), visible) << reported;
        EXPECT_EQ(answer.bytes().data(), answer.buffer.data());

        // A length the buffer cannot hold fails the version query.
        QString text;
        // The version query accepts only 0..255. Outside that range it fails and its text is the
        // reported number, for example 256 gives the text 256.
        const bool fits = reported >= 0 && reported <= 255;
        EXPECT_EQ(session.ReadFirmwareVersion(text), fits) << reported;
        EXPECT_EQ(text, fits ? QString(int(visible), 'A') : QString::number(reported)) << reported;
    }
}

// The identity queries against the virtual reader.
class IdentityQueries : public TestEnvironment {
protected:
    ReaderLink link{sim::linkFunctions()};
    ReaderSession session{link};

    void SetUp() override {
        TestEnvironment::SetUp();
        session.OpenReaderLink();
    }

    // Replaces the six bytes at indices 5 to 10 of the device block, the span WriteProductKey
    // fills.
    void setManufacturerBytes(const QByteArray& six) {
        reader().blocks[CommandCode::DeviceBlock].replace(5, 6, six);
    }
};

TEST_F(IdentityQueries, ManufacturerIsTheTrimmedProductKey) {
    struct Case {
        QByteArray bytes;
        const char* text;
    };
    // Trimming removes zero bytes as well as blanks at both ends. A leading zero is removed, and a
    // tab, four zeros and a space leave an empty text.
    const Case cases[] = {{QByteArray("quarn\0", 6), "quarn"}, {QByteArray(" QUARN", 6), "QUARN"},
                          {QByteArray("\0quarn", 6), "quarn"}, {QByteArray("QU\0\0\0\0", 6), "QU"},
                          {QByteArray("\t\0\0\0\0 ", 6), ""},  {QByteArray("ABCDEF", 6), "ABCDEF"}};
    for (const Case& c : cases) {
        setManufacturerBytes(c.bytes);
        QString text;
        EXPECT_TRUE(session.ReadManufacturer(text)) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(IdentityQueries, ManufacturerNeedsElevenBytesAndASuccessfulTransfer) {
    QString text;
    // Eleven bytes is the shortest answer that still holds all six key bytes; ten fails.
    reader().blocks[CommandCode::DeviceBlock] = QByteArray("\1\5\0\3\0quarn", 11);
    EXPECT_TRUE(session.ReadManufacturer(text));
    EXPECT_EQ(text, "quarn");

    reader().blocks[CommandCode::DeviceBlock] = QByteArray("\1\5\0\3\0quar", 10);
    EXPECT_FALSE(session.ReadManufacturer(text));

    reader().blocks[CommandCode::DeviceBlock] = QByteArray("\1\5\0\3\0quarn\0\0", 13);
    // A reported length of -1 fails even though the stored block is long enough.
    reader().faults[{CommandCode::DeviceBlock, 0}].answerLength = -1;
    EXPECT_FALSE(session.ReadManufacturer(text));

    reader().faults[{CommandCode::DeviceBlock, 0}] = {-13, std::nullopt};
    EXPECT_FALSE(session.ReadManufacturer(text));
    // On a failed transfer the text is left holding the status code.
    EXPECT_EQ(text, "-13");
}

TEST_F(IdentityQueries, FirmwareVersion) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> status, length;
        bool ok;
        const char* text;
    };
    // Blanks and CR LF around the name are trimmed. A reported length cuts the name: 5 keeps the
    // first five characters, and 0 keeps nothing but still succeeds. A length of 256 or any
    // non-zero status fails, with that number as the text.
    const Case cases[] = {
        {"Kavro-QR-VKE-1.0.3", {}, {}, true, "Kavro-QR-VKE-1.0.3"},
        {"  Kavro-QR-VE-2.0.0\r\n", {}, {}, true, "Kavro-QR-VE-2.0.0"},
        {"", {}, {}, true, ""},
        {"Kavro-QR-VKE-1.0.3", {}, 0, true, ""},
        {"Kavro-QR-VKE-1.0.3", {}, 5, true, "Kavro"},
        {"Kavro-QR-VKE-1.0.3", {}, 256, false, "256"},
        {"Kavro-QR-VKE-1.0.3", -13, {}, false, "-13"},
        {"Kavro-QR-VKE-1.0.3", 2, {}, false, "2"},
    };
    for (const Case& c : cases) {
        reader().firmwareName = c.name;
        reader().faults[{CommandCode::FirmwareVersion, 0}] = {c.status, c.length};
        QString text;
        EXPECT_EQ(session.ReadFirmwareVersion(text), c.ok) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_TRUE(dialogs.records().empty()) << "the quiet form shows nothing";
}

TEST_F(IdentityQueries, ReportingFormShowsTheFailureCode) {
    reader().faults[{CommandCode::FirmwareVersion, 0}].status = -13;
    QString version = "stale";
    // A failure leaves an empty version instead of the stale value and shows exactly one error box
    // naming the code.
    EXPECT_FALSE(Reported(session.QueryFirmwareVersion(version)));
    EXPECT_EQ(version, "");
    const auto messages = dialogs.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["style"].toInt(), 16);
    EXPECT_EQ(messages[0]["title"].toString(), "Ошибка!");
    EXPECT_EQ(messages[0]["text"].toString(), "В процессе выполнения произошла ошибка, код: -13");

    dialogs.clearRecords();
    reader().faults.clear();
    EXPECT_TRUE(Reported(session.QueryFirmwareVersion(version)));
    // With faults cleared, the virtual reader's default firmware name comes back and no dialog is
    // recorded.
    EXPECT_EQ(version, "Kavro-QR-VKE-1.0.3");
    EXPECT_TRUE(dialogs.records().empty());
}

TEST_F(IdentityQueries, LinkFlagFollowsTheLinkOpen) {
    // linkOpens false makes the virtual reader refuse the open, so Connected follows the outcome
    // of the open, not the call.
    reader().linkOpens = false;
    session.OpenReaderLink();
    EXPECT_FALSE(session.Connected());
    EXPECT_FALSE(reader().linkOpen);

    reader().linkOpens = true;
    session.OpenReaderLink();
    EXPECT_TRUE(session.Connected());
    EXPECT_TRUE(reader().linkOpen);
    session.CloseReaderLink();
    EXPECT_FALSE(session.Connected());
    EXPECT_FALSE(reader().linkOpen);
}
