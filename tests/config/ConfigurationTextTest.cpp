#include "config/ConfigurationText.h"
#include "config/QRReader.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

namespace {

QString valueOf(const TQRReader& r, const ConfigProperty& p) {
    return p.kind == ConfigProperty::Kind::Text ? r.*p.text : QString::number(r.*p.integer);
}

// A record whose entries all differ from each other and from 0, so that any stray write shows.
TQRReader baseline() {
    TQRReader r;
    r.FProductKey = QStringLiteral("OLD");
    std::uint8_t v = 100;
    for (const ConfigProperty& p : ConfigurationProperties())
        if (p.kind == ConfigProperty::Kind::Integer)
            r.*p.integer = v++;
    r.FRSAddress = 42;
    return r;
}

struct ImportCase {
    const char* what;
    const char* text;
    bool result;
    std::map<QString, QString> changed; // entry name -> value after the import; the rest stay
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.what;
}

class ImportRules : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportRules, AppliesMembersInTextOrder) {
    const ImportCase& c = GetParam();
    const TQRReader before = baseline();
    TQRReader r = baseline();
    EXPECT_EQ(r.ImportConfiguration(QString::fromUtf8(c.text)), c.result);
    for (const ConfigProperty& p : ConfigurationProperties()) {
        const auto it = c.changed.find(QLatin1String(p.name));
        const QString expected = it != c.changed.end() ? it->second : valueOf(before, p);
        EXPECT_EQ(valueOf(r, p), expected) << p.name;
    }
    EXPECT_EQ(r.FRSAddress, 42) << "outside the property set";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportRules,
    ::testing::Values(
        ImportCase{"empty object", "{}", true, {}}, ImportCase{"array", R"([{"Baud":3}])", true, {}},
        ImportCase{"number", "5", true, {}}, ImportCase{"string", R"("Baud")", true, {}},
        ImportCase{"empty text", "", false, {}},
        ImportCase{"truncated object", R"({"Baud":3,"KeyLight":)", false, {}},
        ImportCase{"trailing garbage", R"({"Baud":3} x)", false, {}},
        ImportCase{"every entry, exported order",
                   R"({"ProductKey":"AB","Baud":1,"WiegandFormat":26,"KeyLight":0})",
                   true,
                   {{"ProductKey", "AB"}, {"Baud", "1"}, {"WiegandFormat", "26"}, {"KeyLight", "0"}}},
        ImportCase{"keys without regard to case",
                   R"({"baud":4,"KEYLIGHT":1,"productkey":"x"})",
                   true,
                   {{"Baud", "4"}, {"KeyLight", "1"}, {"ProductKey", "x"}}},
        ImportCase{"escaped key", R"({"Ba\u0075d":3})", true, {{"Baud", "3"}}},
        ImportCase{"only ASCII letters fold", R"({"\u212AeyLight":1})", true, {}},
        ImportCase{"duplicate takes the later value",
                   R"({"Baud":1,"WiegandFormat":34,"baud":2})",
                   true,
                   {{"Baud", "2"}, {"WiegandFormat", "34"}}},
        ImportCase{"fraction truncated",
                   R"({"Baud":7.9,"KeyLight":-0.5,"ContentLength":1e2})",
                   true,
                   {{"Baud", "7"}, {"KeyLight", "0"}, {"ContentLength", "100"}}},
        ImportCase{"range ends", R"({"Baud":0,"KeyLight":255})", true, {{"Baud", "0"}, {"KeyLight", "255"}}},
        ImportCase{"256 stops, earlier applied",
                   R"({"WiegandFormat":26,"Baud":256,"KeyLight":1})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{"-1 stops, earlier applied",
                   R"({"WiegandFormat":26,"Baud":-1,"KeyLight":1})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{
            "integer string", R"({"KeyLight":"12","Baud":"+7"})", true, {{"KeyLight", "12"}, {"Baud", "7"}}},
        ImportCase{"string out of range", R"({"KeyLight":"300"})", false, {}},
        ImportCase{"string not an integer",
                   R"({"WiegandFormat":26,"KeyLight":"abc"})",
                   false,
                   {{"WiegandFormat", "26"}}},
        ImportCase{"string with a fraction", R"({"KeyLight":"12.0"})", false, {}},
        ImportCase{"string with blanks", R"({"KeyLight":" 12"})", false, {}},
        ImportCase{"empty string", R"({"KeyLight":""})", false, {}},
        ImportCase{"number for ProductKey", R"({"ProductKey":12})", true, {{"ProductKey", "12"}}},
        ImportCase{"fraction for ProductKey", R"({"ProductKey":-3.9})", true, {{"ProductKey", "-3"}}},
        ImportCase{"32-bit ends for ProductKey",
                   R"({"ProductKey":-2147483648,"Baud":"2147483647"})",
                   false,
                   {{"ProductKey", "-2147483648"}}},
        ImportCase{"32-bit ends as numbers for ProductKey",
                   R"({"ProductKey":2147483647})",
                   true,
                   {{"ProductKey", "2147483647"}}},
        ImportCase{"32-bit end as a fraction for ProductKey",
                   R"({"ProductKey":2147483647.9})",
                   true,
                   {{"ProductKey", "2147483647"}}},
        ImportCase{"one beyond 32 bits", R"({"Baud":1,"ProductKey":2147483648})", false, {{"Baud", "1"}}},
        ImportCase{"beyond 32 bits", R"({"Baud":1,"ProductKey":4294967296})", false, {{"Baud", "1"}}},
        ImportCase{"beyond 64 bits", R"({"ProductKey":1e300})", false, {}},
        ImportCase{"escapes in ProductKey",
                   R"({"ProductKey":"A\"B\\C\n\u0416"})",
                   true,
                   {{"ProductKey", "A\"B\\C\nЖ"}}},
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
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ExportConfiguration, WritesTheFixedShapeByteForByte) {
    TQRReader r;
    r.FProductKey = QStringLiteral("QUARN");
    for (const ConfigProperty& p : ConfigurationProperties())
        if (p.kind == ConfigProperty::Kind::Integer)
            r.*p.integer = 0;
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
    // Escapes, and byte order marks at the start of the key, which a decoder likes to drop.
    for (const QString& key : {QStringLiteral("Q\"R\\"), QStringLiteral("\uFEFF\uFEFFkey\uFEFF")}) {
        SCOPED_TRACE(key.toStdString());
        TQRReader source = baseline();
        source.FProductKey = key;
        QString text;
        ASSERT_TRUE(source.ExportConfiguration(text));

        TQRReader copy;
        ASSERT_TRUE(copy.ImportConfiguration(text));
        for (const ConfigProperty& p : ConfigurationProperties())
            EXPECT_EQ(valueOf(copy, p), valueOf(source, p)) << p.name;
        EXPECT_TRUE(copy.Compare(&source));
    }
}

TEST(ConfigurationTextStorage, UsesTheAnsiCodePage) {
    EXPECT_EQ(ConfigurationTextToBytes(QStringLiteral(R"({"ProductKey":"Жx"})")),
              QByteArray(R"({"ProductKey":")") + "\xC6x\"}");
    EXPECT_EQ(ConfigurationTextToBytes(QStringLiteral("中")), QByteArray("?"));

    struct Case {
        QByteArray bytes;
        QString text;
    };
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
