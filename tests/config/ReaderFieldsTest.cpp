// The record's values by name and the ranges and lists of the values the pages edit.
#include "config/ReaderFields.h"

#include <gtest/gtest.h>

TEST(ReaderFields, ValuesAreTakenOnlyWithinThePagesRangesAndLists) {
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
        const SettableField* field = FindSettableField(c.name);
        ASSERT_NE(field, nullptr);
        QString refusal;
        const std::optional<int> value = ParseSettableValue(*field, QString::fromUtf8(c.text), refusal);
        if (c.expected < 0) {
            EXPECT_FALSE(value.has_value());
            // The refusal names the field, the value and what would be taken.
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.name))) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(u'"' + QString::fromUtf8(c.text) + u'"')) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(AcceptedValues(*field))) << refusal.toStdString();
        } else {
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(ReaderFields, NamesMatchWithoutCaseAndOnlyEditableValuesAreSettable) {
    EXPECT_EQ(FindSettableField("wiegandpulsewidth"), FindSettableField("WiegandPulseWidth"));
    // Display-only card keys, values the utility never changes and identity are not settable.
    for (const char* name :
         {"CPUUserKey", "MFCardSecretKey", "CPUCardDFID", "CPUCardEFID", "ProductKey", "OperatingMode",
          "QRDoorID", "MFCardKeyAuthentication", "FirmwareVersion", "FRSAddress"})
        EXPECT_EQ(FindSettableField(name), nullptr) << name;
}

// Every settable value is one the record holds from the same block, so that a set writes the
// block the value lives in.
TEST(ReaderFields, SettableValuesLiveInTheBlockTheyAreWrittenTo) {
    for (const SettableField& settable : SettableFields()) {
        SCOPED_TRACE(settable.name);
        const ReaderField* found = nullptr;
        for (const ReaderField& field : ReaderBlockFields())
            if (QLatin1String(field.name) == QLatin1String(settable.name))
                found = &field;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->block, settable.block);
        TQRReader record;
        SetSettableValue(record, settable, 7);
        const int held = std::visit(
            [&record](auto member) {
                if constexpr (std::is_same_v<decltype(member), QString TQRReader::*>)
                    return -1;
                else
                    return int(record.*member);
            },
            found->member);
        EXPECT_EQ(held, 7) << "the settable entry and the block entry name different record fields";
    }
}
