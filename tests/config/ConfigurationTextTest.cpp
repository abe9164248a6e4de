/*
 * Checks how a reader record becomes configuration text and back again. Import parses a JSON
 * object and applies its members to the property set in text order, matching names without regard
 * to ASCII case. The first value it cannot accept makes it return false; members before it stay
 * applied, and it can report what the page accepts. Export writes every property on one line in a
 * fixed order, escaping the product key. Storage turns text into ANSI code-page bytes and reads
 * bytes back as UTF-8 only when they start with a byte order mark.
 */
#include "config/ConfigurationText.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

namespace {

// Renders any property as text, so text and numeric properties can be compared in one loop.
QString valueOf(const TQRReader& r, const ReaderValue* p) {
    return p->isText() ? p->text(r) : QString::number(p->number(r));
}

// A record whose entries all differ from each other and from 0, so that any stray write shows.
TQRReader baseline() {
    TQRReader r;
    r.FProductKey = QStringLiteral("OLD");
    // Numbers count up from 100, one per numeric property, so each entry differs from 0, from the
    // others and from every value the import table writes.
    std::uint8_t v = 100;
    for (const ReaderValue* p : ConfigurationProperties())
        if (!p->isText())
            p->setNumber(r, v++);
    // RSAddress lies outside the property set, so no import should ever touch its 42.
    r.FRSAddress = 42;
    return r;
}

// One row of the import table: the text, the expected result, and only the entries that should
// change.
struct ImportCase {
    const char* what;
    const char* text;
    bool result;
    std::map<QString, QString> changed; // entry name -> value after the import; the rest stay
};

// Lets gtest show a failing row by its description instead of dumping its bytes.
void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.what;
}

class ImportRules : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportRules, AppliesMembersInTextOrder) {
    const ImportCase& c = GetParam();
    // Two equal baselines: one is imported into, and the other supplies the expected value of
    // every entry the row does not list.
    const TQRReader before = baseline();
    TQRReader r = baseline();
    EXPECT_EQ(r.ImportConfiguration(QString::fromUtf8(c.text)), c.result);
    for (const ReaderValue* p : ConfigurationProperties()) {
        // Property names are looked up exactly as the catalogue spells them, while the import
        // itself matches keys without regard to case.
        const auto it = c.changed.find(QLatin1String(p->name));
        const QString expected = it != c.changed.end() ? it->second : valueOf(before, p);
        EXPECT_EQ(valueOf(r, p), expected) << p->name;
    }
    EXPECT_EQ(r.FRSAddress, 42) << "outside the property set";
}

// The rows show several rules. Text that is valid JSON but not an object is accepted and changes
// nothing, and malformed text returns false. A duplicate key takes its later value. Fractions
// truncate toward zero: 3.9 gives 3, -0.5 gives 0 and 1.6e1 gives 16. Integer strings such as "+3"
// are taken, but blanks, fractions and empty strings are not. 256, -1 and numbers past 32 bits
// stop the import, with earlier members kept. Booleans, null, arrays, objects and unknown keys are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ImportRules,
    ::testing::Values(
        ImportCase{"empty object", "{}", true, {}}, ImportCase{"array", R"([{"Baud":3}])", true, {}},
        ImportCase{"number", "5", true, {}}, ImportCase{"string", R"("Baud")", true, {}},
        ImportCase{"empty text", "", false, {}},
        ImportCase{"truncated object", R"({"Baud":3,"KeyLight":)", false, {}},
        ImportCase{"trailing garbage", R"({"Baud":3} x)", false, {}},
        ImportCase{"every entry, exported order",
                   R"({"ProductKey":"QUARN","Baud":1,"WiegandFormat":26,"KeyLight":0})",
                   true,
                   {{"ProductKey", "QUARN"}, {"Baud", "1"}, {"WiegandFormat", "26"}, {"KeyLight", "0"}}},
        ImportCase{"keys without regard to case",
                   R"({"baud":4,"KEYLIGHT":1,"productkey":"quarn"})",
                   true,
                   {{"Baud", "4"}, {"KeyLight", "1"}, {"ProductKey", "quarn"}}},
        ImportCase{"escaped key", R"({"Ba\u0075d":3})", true, {{"Baud", "3"}}},
        ImportCase{"only ASCII letters fold", R"({"\u212AeyLight":1})", true, {}},
        ImportCase{"duplicate takes the later value",
                   R"({"Baud":1,"WiegandFormat":34,"baud":2})",
                   true,
                   {{"Baud", "2"}, {"WiegandFormat", "34"}}},
        ImportCase{"fraction truncated",
                   R"({"Baud":3.9,"KeyLight":-0.5,"ContentLength":1.6e1})",
                   true,
                   {{"Baud", "3"}, {"KeyLight", "0"}, {"ContentLength", "16"}}},
        ImportCase{
            "ends of the pages' ranges",
            R"({"WiegandPulseWidth":1,"WiegandPulseInterval":89,"ContentSartbyte":0,"ContentLength":16})",
            true,
            {{"WiegandPulseWidth", "1"},
             {"WiegandPulseInterval", "89"},
             {"ContentSartbyte", "0"},
             {"ContentLength", "16"}}},
        ImportCase{"256 stops, earlier applied",
                   R"({"WiegandFormat":26,"Baud":256,"KeyLight":1})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{"-1 stops, earlier applied",
                   R"({"WiegandFormat":26,"Baud":-1,"KeyLight":1})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{
            "integer string", R"({"KeyLight":"1","Baud":"+3"})", true, {{"KeyLight", "1"}, {"Baud", "3"}}},
        ImportCase{"string out of range", R"({"KeyLight":"300"})", false, {}},
        ImportCase{"string not an integer",
                   R"({"WiegandFormat":26,"KeyLight":"abc"})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{"string with a fraction", R"({"KeyLight":"12.0"})", false, {}},
        ImportCase{"string with blanks", R"({"KeyLight":" 12"})", false, {}},
        ImportCase{"empty string", R"({"KeyLight":""})", false, {}},
        ImportCase{"32-bit ends reach the range check",
                   R"({"Baud":1,"KeyLight":-2147483648})",
                   false,
                   {{"Baud", "1"}}},
        ImportCase{"beyond 32 bits", R"({"Baud":1,"ProductKey":4294967296})", false, {{"Baud", "1"}}},
        ImportCase{"beyond 64 bits", R"({"ProductKey":1e300})", false, {}},
        ImportCase{
            "escapes in ProductKey", R"({"ProductKey":"\u0051UA\u0072N"})", true, {{"ProductKey", "QUArN"}}},
        ImportCase{
            "other kinds skipped",
            R"({"Baud":true,"KeyLight":null,"ProductKey":false,"ContentLength":[1],"ContentOrder":{"Baud":5}})",
            true,
            {}},
        ImportCase{"keys outside the set ignored, even with bad values",
                   R"({"RSAddress":300,"Unknown":"x","Baud":1})",
                   true,
                   {{"Baud", "1"}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the description becomes an underscore. For example, "256 stops, earlier applied" gives
        // 256_stops__earlier_applied.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A value inside 0..255 that no page offers, or a product key the connect would not admit,
// stops the import like a value outside the byte, and says what is accepted.
TEST(ImportConfiguration, RefusesWhatNoPageOffersAndNamesIt) {
    struct Case {
        const char* text;
        const char* refusal;
    };
    // Each refusal gives the property name and the rejected value, quoted for the product key. It
    // then gives either the allowed values with their labels or a low..high range.
    const Case cases[] = {
        {R"({"Baud":1,"WiegandFormat":27})",
         "WiegandFormat: 27 не допускается; допустимо: 26 (Wiegand 26), 34 (Wiegand 34), 42 (Wiegand 42), "
         "44 (Wiegand 44), 50 (Wiegand 50), 58 (Wiegand 58), 66 (Wiegand 66)"},
        {R"({"Baud":1,"KeyLight":2})", "KeyLight: 2 не допускается; допустимо: 0 (Выкл), 1 (5 секунд)"},
        {R"({"Baud":1,"ContentLength":200})", "ContentLength: 200 не допускается; допустимо: 1..16"},
        {R"({"Baud":1,"ContentLength":0})", "ContentLength: 0 не допускается; допустимо: 1..16"},
        // The largest 32-bit number, as a number and as a fraction, reaches the product key's check;
        // one more does not fit and stops the import before it, with nothing to name.
        {R"({"Baud":1,"ProductKey":2147483647})",
         "ProductKey: \"2147483647\" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":2147483647.9})",
         "ProductKey: \"2147483647\" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":2147483648})", ""},
        {R"({"Baud":1,"WiegandPulseWidth":"100"})",
         "WiegandPulseWidth: 100 не допускается; допустимо: 1..99"},
        {R"({"Baud":1,"Baud":5})",
         "Baud: 5 не допускается; допустимо: 0 (115200), 1 (57600), 2 (38400), 3 (19200), 4 (9600)"},
        // An order flag above what its bit holds.
        {R"({"Baud":1,"ContentOrder":2})",
         "ContentOrder: 2 не допускается; допустимо: 0 (Прямой), 1 (Перевернутый)"},
        {R"({"Baud":1,"FourByteCardOrder":3})",
         "FourByteCardOrder: 3 не допускается; допустимо: 0 (Прямой), 1 (Перевернутый)"},
        {R"({"Baud":1,"QRRepeatSwipeTime":11})",
         "QRRepeatSwipeTime: 11 не допускается; допустимо: 0 (0 мс), "
         "1 (500 мс), 2 (1000 мс), 3 (1500 мс), 4 (2000 мс), 5 (2500 мс), "
         "6 (3000 мс), 7 (3500 мс), 8 (4000 мс), 9 (4500 мс), 10 (5000 мс)"},
        // Product keys the connect would refuse, or the block would cut or leave.
        {R"({"Baud":1,"ProductKey":"QUARNXYZ"})",
         "ProductKey: \"QUARNXYZ\" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":0})", "ProductKey: \"0\" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":"   "})", "ProductKey: \"   \" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":"QUARN "})", "ProductKey: \"QUARN \" не допускается; допустимо: QUARN"},
        {R"({"Baud":1,"ProductKey":"\u212AUARN"})",
         "ProductKey: \"\u212AUARN\" не допускается; допустимо: QUARN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TQRReader r;
        QString refusal;
        // The optional second argument receives the refusal text; it stays empty when nothing is
        // named.
        EXPECT_FALSE(r.ImportConfiguration(QString::fromUtf8(c.text), &refusal));
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // Members before the refused one stay applied; the refused one does not.
        EXPECT_EQ(r.FBaud, 1);
        EXPECT_TRUE(r.FProductKey.isEmpty());
        EXPECT_EQ(r.FWiegandFormat, 0);
        EXPECT_EQ(r.FKeyLight, 0);
        EXPECT_EQ(r.FContentLength, 0);
    }
}

// With every number at 0 and the key QUARN, the output pins both the key order and the lack of any
// blank.
TEST(ExportConfiguration, WritesTheFixedShapeByteForByte) {
    TQRReader r;
    r.FProductKey = QStringLiteral("QUARN");
    for (const ReaderValue* p : ConfigurationProperties())
        if (!p->isText())
            p->setNumber(r, 0);
    QString text;
    ASSERT_TRUE(r.ExportConfiguration(text));
    EXPECT_EQ(
        text,
        R"({"ProductKey":"QUARN","Baud":0,"WiegandFormat":0,"WiegandPulseWidth":0,"WiegandPulseInterval":0,)"
        R"("WiegandOutputFormat":0,"WiegandWhetherToCheck":0,"QRRepeatSwipeTime":0,"ContentSartbyte":0,)"
        R"("ContentLength":0,"ContentOrder":0,"FourByteCardSartbyte":0,"FourByteCardLength":0,)"
        R"("FourByteCardOrder":0,"EightByteCardSartbyte":0,"EightByteCardLength":0,"EightByteCardOrder":0,)"
        R"("KeyLight":0})");
}

TEST(ExportConfiguration, EscapesProductKeyAndWritesPlainNumbers) {
    TQRReader r;
    r.FProductKey = QStringLiteral("a\"b\\c/\x01\t\x1fЖ");
    r.FBaud = 255;
    r.FKeyLight = 7;
    QString text;
    ASSERT_TRUE(r.ExportConfiguration(text));
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"ProductKey":"a\"b\\c/\u0001\t\u001fЖ","Baud":255,)")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(R"("KeyLight":7})"))) << text.toStdString();
}

TEST(ConfigurationText, ExportThenImportGivesAnEqualRecord) {
    TQRReader source;
    source.FProductKey = QStringLiteral("QUARN");
    for (const ReaderValue* p : ConfigurationProperties())
        if (!p->isText())
            p->setNumber(source, p->kind == ValueKind::List ? p->items.back().value : p->high);
    QString text;
    ASSERT_TRUE(source.ExportConfiguration(text));
    TQRReader copy;
    ASSERT_TRUE(copy.ImportConfiguration(text));
    for (const ReaderValue* p : ConfigurationProperties())
        EXPECT_EQ(valueOf(copy, p), valueOf(source, p)) << p->name;
    // Compare must agree with the per-property check above.
    EXPECT_TRUE(copy.Compare(&source));

    // Escapes and byte order marks at the start of a key survive the way back (a decoder likes
    // to drop the mark): the key read back is the key written, and so not the maker mark.
    for (const QString& key : {QStringLiteral("Q\"R\\"), QStringLiteral("\uFEFF\uFEFFQUARN")}) {
        SCOPED_TRACE(key.toStdString());
        source.FProductKey = key;
        ASSERT_TRUE(source.ExportConfiguration(text));
        QString refusal;
        // Both keys fail the import's check, since only QUARN is admitted, and the refusal quotes
        // the key as it was read back.
        EXPECT_FALSE(TQRReader().ImportConfiguration(text, &refusal));
        EXPECT_TRUE(refusal.contains(u'"' + key + u'"')) << refusal.toStdString();
    }
}

TEST(ConfigurationTextStorage, UsesTheAnsiCodePage) {
    // A letter in the code page becomes one byte; a character outside it becomes a question mark.
    EXPECT_EQ(ConfigurationTextToBytes(QStringLiteral(R"({"ProductKey":"Жx"})")),
              QByteArray(R"({"ProductKey":")") + "\xC6x\"}");
    EXPECT_EQ(ConfigurationTextToBytes(QStringLiteral("中")), QByteArray("?"));

    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Bytes that start with a UTF-8 byte order mark decode as UTF-8 without the mark. All other
    // bytes decode by the ANSI code page, so a mark that is not at the start turns into three
    // code-page characters. Empty bytes give empty text.
    const Case cases[] = {
        {QByteArray("{\"a\":\"\xC6\"}"), QStringLiteral("{\"a\":\"Ж\"}")},
        {QByteArray("\xEF\xBB\xBF{}"), QStringLiteral("{}")},
        {QByteArray("\xEF\xBB\xBF\"\xD0\x96\""), QStringLiteral("\"Ж\"")},
        {QByteArray("x\xEF\xBB\xBF"), QStringLiteral("xп»ї")},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigurationTextFromBytes(c.bytes), c.text) << c.bytes.toHex().constData();
}

} // namespace
