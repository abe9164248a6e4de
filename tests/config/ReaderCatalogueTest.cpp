// The reader catalogue: what set takes, how names match, and that its rows place every value
// where no other value of the block sits.
#include "config/ReaderCatalogue.h"

#include <gtest/gtest.h>
#include <map>

TEST(ReaderCatalogue, ValuesAreTakenOnlyWithinThePagesRangesAndLists) {
    struct Case {
        const char* name;
        const char* text;
        int expected; // -1: refused
    };
    const Case cases[] = {
        {"WiegandPulseWidth", "1", 1},
        {"WiegandPulseWidth", "99", 99},
        {"WiegandPulseWidth", "0", -1},
        {"WiegandPulseWidth", "100", -1},
        {"WiegandPulseInterval", "0", 0},
        {"WiegandPulseInterval", "90", -1},
        {"RSAddress", "255", 255},
        {"RSAddress", "256", -1},
        {"RSAddress", "-1", -1},
        {"RSAddress", " 17 ", 17},
        {"RSAddress", "1x", -1},
        {"RSAddress", "", -1},
        // The baud list: by index or by the item's text, which is a number itself.
        {"Baud", "4", 4},
        {"Baud", "9600", 4},
        {"Baud", "115200", 0},
        {"Baud", "5", -1},
        {"Baud", "14400", -1},
        // Lists whose items carry codes take the codes, not the positions.
        {"WiegandFormat", "26", 26},
        {"WiegandFormat", "wiegand 34", 34},
        {"WiegandFormat", "1", -1},
        {"WiegandFormat", "27", -1},
        {"QROperatingMode", "5", 5},
        {"QROperatingMode", "3", -1},
        {"QROperatingMode", "Чили", 4},
        {"QRRepeatSwipeTime", "10", 10},
        {"QRRepeatSwipeTime", "500 мс", 1},
        {"QRRepeatSwipeTime", "11", -1},
        {"KeyLight", "5 секунд", 1},
        {"KeyLight", "2", -1},
        {"ReadMFCard", "Содержимое", 1},
        {"NFCSwitch", "1", 1},
        {"NFCSwitch", "2", -1},
        {"ContentOrder", "2", -1},
        {"MFCardBlockNumber", "64", 64},
        {"MFCardBlockNumber", "65", -1},
        {"MFOffsetWithinCardBlock", "9", -1},
        {"ContentSartbyte", "15", 15},
        {"ContentSartbyte", "16", -1},
        {"ContentLength", "0", -1},
        {"ContentLength", "16", 16},
        {"FourByteCardSartbyte", "4", -1},
        {"FourByteCardLength", "4", 4},
        {"EightByteCardSartbyte", "7", 7},
        {"EightByteCardLength", "9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        const ReaderValue* value = FindSettableValue(c.name);
        ASSERT_NE(value, nullptr);
        QString refusal;
        const std::optional<int> parsed = ParseSettableValue(*value, QString::fromUtf8(c.text), refusal);
        if (c.expected < 0) {
            EXPECT_FALSE(parsed.has_value());
            // The refusal names the value, what was given and what would be taken.
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.name))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(u'"' + QString::fromUtf8(c.text) + u'"')) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(AcceptedValues(*value))) << refusal.toStdString();
        } else {
            EXPECT_EQ(parsed, c.expected);
            EXPECT_TRUE(Offers(*value, *parsed));
        }
    }
}

TEST(ReaderCatalogue, NamesMatchWithoutAsciiCaseOnlyAndOnlyEditableValuesAreSettable) {
    EXPECT_EQ(FindSettableValue("wiegandpulsewidth"), FindSettableValue("WiegandPulseWidth"));
    EXPECT_EQ(FindConfigProperty("KEYLIGHT"), FindReaderValue("KeyLight"));
    // Letters that fold to ASCII ones under Unicode rules are other letters here.
    for (const QString& lookalike : {QStringLiteral("\u212AeyLight"), QStringLiteral("R\u017FAddress"),
                                     QStringLiteral("RSADDRE\u017F\u017F"), QStringLiteral("Baud\u0301")}) {
        EXPECT_EQ(FindReaderValue(lookalike), nullptr) << lookalike.toStdString();
        EXPECT_EQ(FindSettableValue(lookalike), nullptr) << lookalike.toStdString();
    }
    // Display-only card keys, values the utility never changes and identity are not settable.
    for (const char* name :
         {"CPUUserKey", "MFCardSecretKey", "CPUCardDFID", "CPUCardEFID", "ProductKey", "OperatingMode",
          "QRDoorID", "MFCardKeyAuthentication", "FirmwareVersion", "FRSAddress"})
        EXPECT_EQ(FindSettableValue(name), nullptr) << name;
}

// Two rows on the same byte or bit would have one value overwrite another in every write.
TEST(ReaderCatalogue, EveryValueHasAPlaceOfItsOwnInItsBlock) {
    std::map<std::pair<BlockGroup, int>, std::uint8_t> taken; // block and byte -> bits in use
    for (const ReaderValue& value : ReaderValues()) {
        SCOPED_TRACE(value.name);
        const bool bit = value.encoding == Encoding::Bit;
        for (int i = 0; i < (bit ? 1 : value.size); ++i) {
            std::uint8_t& used = taken[{value.block, value.byte + i}];
            const std::uint8_t mine = bit ? std::uint8_t(1u << value.bit) : 0xFF;
            EXPECT_EQ(used & mine, 0) << "byte " << value.byte + i;
            used |= mine;
        }
        if (value.configOrder > 0 || IsSettable(value)) {
            EXPECT_NE(value.label, nullptr) << "a value the user meets needs a label";
        }
        if (value.simpleWrite) {
            EXPECT_TRUE(value.written);
        }
    }
    // The configuration property set: 18 keys in their fixed order.
    QStringList keys;
    for (const ReaderValue* value : ConfigurationProperties())
        keys << QLatin1String(value->name);
    EXPECT_EQ(keys.join(u','),
              "ProductKey,Baud,WiegandFormat,WiegandPulseWidth,WiegandPulseInterval,WiegandOutputFormat,"
              "WiegandWhetherToCheck,QRRepeatSwipeTime,ContentSartbyte,ContentLength,ContentOrder,"
              "FourByteCardSartbyte,FourByteCardLength,FourByteCardOrder,EightByteCardSartbyte,"
              "EightByteCardLength,EightByteCardOrder,KeyLight");
}

TEST(ReaderCatalogue, TheKeyBacklightLivesOnlyInALongDeviceBlock) {
    const ReaderValue& keyLight = *FindReaderValue("KeyLight");
    TQRReader record;
    record.FModelName = QStringLiteral("Kavro-QR-VE");
    EXPECT_TRUE(Carries(keyLight, record)) << "a block not yet read may be either";
    record.FDeviceBlockLength = 13;
    EXPECT_TRUE(Carries(keyLight, record));
    record.FDeviceBlockLength = 12;
    EXPECT_FALSE(Carries(keyLight, record));
    EXPECT_TRUE(Carries(*FindReaderValue("Baud"), record));
    EXPECT_EQ(NotCarriedText(keyLight, record, false),
              "KeyLight: не записывается — считыватель Kavro-QR-VE не поддерживает этот параметр");
}
