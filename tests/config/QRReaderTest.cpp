/*
 * Checks the reader record. ParseFirmwareName splits a firmware name into model family, body type,
 * keypad flag, version and model name, and SetFirmwareVersion uses it to fix the record's identity
 * and its default archive name. A new record starts with that identity undetermined. Copy and
 * Compare act only on the configuration property set. The field-pointer tables list the record's
 * fields, so FilledRecord can give each one a distinct value and the tests can see which fields an
 * operation touched.
 */
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The five in-out outputs of ParseFirmwareName.
struct Outputs {
    std::uint8_t readerModel;
    std::uint8_t bodyType;
    std::uint8_t hidKeyboard;
    QString firmwareVersion;
    QString modelName;
    bool operator==(const Outputs&) const = default;
};

void PrintTo(const Outputs& o, std::ostream* os) {
    *os << "{model " << int(o.readerModel) << ", body " << int(o.bodyType) << ", keypad "
        << int(o.hidKeyboard) << ", version '" << o.firmwareVersion.toStdString() << "', name '"
        << o.modelName.toStdString() << "'}";
}

// Values no path of the parser produces, so that an untouched output shows.
const Outputs Before{7, 8, 9, "old version", "Old-Model-Name"};

struct ParseCase {
    const char* name;
    bool result;
    Outputs after;
};

// Control characters print as dots, so a failing row stays readable in the output.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"';
    for (const char* ch = c.name; *ch; ++ch)
        *os << (std::uint8_t(*ch) < 32 ? '.' : *ch);
    *os << '"';
}

class ParseFirmwareNameTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFirmwareNameTest, SetsOnlyTheOutputsItsPathAssigns) {
    const ParseCase& c = GetParam();
    // Starting from Before, any output that the parse leaves alone keeps its marker value.
    Outputs o = Before;
    EXPECT_EQ(ParseFirmwareName(QString::fromUtf8(c.name), o.readerModel, o.bodyType, o.hidKeyboard,
                                o.firmwareVersion, o.modelName),
              c.result);
    EXPECT_EQ(o, c.after);
}

// In the rows, the third token's first letter sets the body (V 0, H 1), a K as its second letter
// turns the keypad on, and its last letter sets the family (E 0, M 1). The model name is the first
// three non-empty tokens joined with dashes, and every non-blank name is stored whole as the
// version.
INSTANTIATE_TEST_SUITE_P(
    Names, ParseFirmwareNameTest,
    ::testing::Values(
        ParseCase{"", false, Before}, ParseCase{" \t\r\n ", false, Before},
        ParseCase{"Kavro-QR-VE-1", true, {0, 0, 0, "Kavro-QR-VE-1", "Kavro-QR-VE"}},
        ParseCase{"kavro-qr-hkm-2", true, {1, 1, 1, "kavro-qr-hkm-2", "kavro-qr-hkm"}},
        ParseCase{"KAVRO-QR-VKE-1.0.3-beta", true, {0, 0, 1, "KAVRO-QR-VKE-1.0.3-beta", "KAVRO-QR-VKE"}},
        // Only the first, second and last characters of the third token count.
        ParseCase{"Kavro-QR-HxyzM-7", true, {1, 1, 0, "Kavro-QR-HxyzM-7", "Kavro-QR-HxyzM"}},
        // Empty pieces are dropped; the version is the name as given.
        ParseCase{"-Kavro--QR-VE---1-", true, {0, 0, 0, "-Kavro--QR-VE---1-", "Kavro-QR-VE"}},
        // Three tokens: only the card family and the version are assigned.
        ParseCase{"Kavro-QR-VE", false, {255, 8, 9, "Kavro-QR-VE", "Old-Model-Name"}},
        ParseCase{"Other-QR-VE-1", false, {255, 8, 9, "Other-QR-VE-1", "Old-Model-Name"}},
        ParseCase{"Kavro-QR-V-1", false, {255, 8, 9, "Kavro-QR-V-1", "Old-Model-Name"}},
        ParseCase{"Kavro-QR-XE-1", false, {0, 255, 0, "Kavro-QR-XE-1", "Old-Model-Name"}},
        // K is also the last character: keypad and body are set, the family stays unknown.
        ParseCase{"Kavro-QR-VK-1", false, {255, 0, 1, "Kavro-QR-VK-1", "Old-Model-Name"}}));

// Every identity value of a new record is 255, and no archive name can be formed yet.
TEST(QRReaderTest, NewRecordHasUndeterminedIdentity) {
    const TQRReader r;
    EXPECT_EQ(r.FReaderModel, 255);
    EXPECT_EQ(r.BodyType(), 255);
    EXPECT_EQ(r.HIDKeyboard(), 255);
    EXPECT_TRUE(r.DefaultConfFileName().isEmpty());
    EXPECT_TRUE(r.FirmwareVersion().isEmpty());
}

TEST(QRReaderTest, FirmwareVersionDrivesIdentityAndArchiveName) {
    TQRReader r;
    r.SetFirmwareVersion("Kavro-QR-HKM-2.1");
    EXPECT_EQ(r.ModelName(), "Kavro-QR-HKM");
    EXPECT_EQ(r.FirmwareVersion(), "Kavro-QR-HKM-2.1");
    // Family M gives the M archive name, and family E the E one.
    EXPECT_EQ(r.DefaultConfFileName(), "default_KavroQRM.dat");

    r.SetFirmwareVersion("Kavro-QR-VE-1");
    EXPECT_EQ(r.DefaultConfFileName(), "default_KavroQRE.dat");
    EXPECT_EQ(r.BodyType(), 0);
    EXPECT_EQ(r.HIDKeyboard(), 0);

    // A failed parse keeps the last model name, but the family is no longer known.
    r.SetFirmwareVersion("Kavro-QR-VE");
    EXPECT_EQ(r.ModelName(), "Kavro-QR-VE");
    EXPECT_EQ(r.FirmwareVersion(), "Kavro-QR-VE");
    EXPECT_TRUE(r.DefaultConfFileName().isEmpty());

    // A family value other than 0 or 1 gives no archive name either.
    r.FReaderModel = 2;
    EXPECT_TRUE(r.DefaultConfFileName().isEmpty());
}

// Every field of the record once, to see which ones an operation touches.
QString TQRReader::*const TextFields[] = {
    &TQRReader::FModelName,  &TQRReader::FFirmwareVersion, &TQRReader::FMFCardSecretKey,
    &TQRReader::FCPUUserKey, &TQRReader::FCPUCardDFID,     &TQRReader::FProductKey,
};
// Member pointers let one loop assign or compare every field of a kind; Copy is checked only on
// the fields these lists name.
std::uint8_t TQRReader::*const ByteFields[] = {
    &TQRReader::FWiegandFormat,
    &TQRReader::FHIDKeyboard,
    &TQRReader::FBodyType,
    &TQRReader::FReaderModel,
    &TQRReader::FRSDataChannel,
    &TQRReader::FKeyboardDataChannel,
    &TQRReader::FNetworkActiveUploads,
    &TQRReader::FRSActiveUpload,
    &TQRReader::FOperatingMode,
    &TQRReader::FWiegandPulseInterval,
    &TQRReader::FWiegandPulseWidth,
    &TQRReader::FWiegandOutputFormat,
    &TQRReader::FWiegandWhetherToCheck,
    &TQRReader::FQRFillLightWorkingMode,
    &TQRReader::FQROperatingMode,
    &TQRReader::FQRAntiCopyingTime,
    &TQRReader::FQRDIDOutput,
    &TQRReader::FQRRepeatSwipeTime,
    &TQRReader::FCPUCard,
    &TQRReader::FMFCard,
    &TQRReader::FIDCard,
    &TQRReader::FAplusCard,
    &TQRReader::FNFCSwitch,
    &TQRReader::FPriorChoice,
    &TQRReader::FReadCPUCard,
    &TQRReader::FReadMFCard,
    &TQRReader::FReadIDCard,
    &TQRReader::FReadAplusCard,
    &TQRReader::FBaud,
    &TQRReader::FKeyLight,
    &TQRReader::FContentSartbyte,
    &TQRReader::FContentLength,
    &TQRReader::FContentOrder,
    &TQRReader::FFourByteCardOrder,
    &TQRReader::FFourByteCardLength,
    &TQRReader::FFourByteCardSartbyte,
    &TQRReader::FEightByteCardOrder,
    &TQRReader::FEightByteCardLength,
    &TQRReader::FEightByteCardSartbyte,
    &TQRReader::FCPUKeyAuthentication,
    &TQRReader::FMFCardKeyAuthentication,
};
// None of these int fields is in the property set, so Copy must leave every one of them alone.
std::int32_t TQRReader::*const IntFields[] = {
    &TQRReader::FQRDoorID,         &TQRReader::FQRPasswordLength,
    &TQRReader::FRSAddress,        &TQRReader::FMFCardBlockNumber,
    &TQRReader::FKeypadDataFormat, &TQRReader::FMFOffsetWithinCardBlock,
    &TQRReader::FCPUCardEFID,      &TQRReader::FTimeFromOpeningToClosing,
};

// Every field differs from a new record's and from the other fields.
TQRReader FilledRecord(int seed) {
    TQRReader r;
    // n counts on across all three tables. The first byte field gets 7 for seed 0 and 1007 mod 256
    // = 239 for seed 1000, so the two filled records differ field by field.
    int n = seed;
    for (auto f : TextFields)
        r.*f = QString("text %1").arg(++n);
    for (auto f : ByteFields)
        r.*f = std::uint8_t(++n);
    for (auto f : IntFields)
        r.*f = 100000 + ++n;
    return r;
}

// Looks for f among the set's member pointers of the same type; std::get_if gives null when a
// property's variant holds another pointer type.
template <typename T> bool InPropertySet(T TQRReader::*f) {
    for (const ReaderValue* p : ConfigurationProperties())
        if (const auto* member = std::get_if<T TQRReader::*>(&p->member); member && *member == f)
            return true;
    return false;
}

TEST(QRReaderTest, CopyTakesThePropertySetAndNothingElse) {
    const TQRReader source = FilledRecord(0);
    const TQRReader before = FilledRecord(1000);
    TQRReader target = before;
    ASSERT_TRUE(target.Copy(&source));

    for (auto f : TextFields)
        EXPECT_EQ(target.*f, (InPropertySet(f) ? source : before).*f);
    for (auto f : ByteFields)
        EXPECT_EQ(target.*f, (InPropertySet(f) ? source : before).*f);
    for (auto f : IntFields)
        EXPECT_EQ(target.*f, before.*f);
    EXPECT_TRUE(target.Compare(&source));
    // A null source makes Copy return false.
    EXPECT_FALSE(target.Copy(nullptr));
}

TEST(QRReaderTest, CompareSeesEveryPropertyAndOnlyThePropertySet) {
    const TQRReader a;
    EXPECT_TRUE(a.Compare(&a));
    EXPECT_FALSE(a.Compare(nullptr));

    for (const ReaderValue* p : ConfigurationProperties()) {
        SCOPED_TRACE(p->name);
        TQRReader b;
        // A single property changed from a new record's value must make Compare false in both
        // directions.
        if (p->isText())
            p->setText(b, "x");
        else
            p->setNumber(b, 1);
        EXPECT_FALSE(a.Compare(&b));
        EXPECT_FALSE(b.Compare(&a));
    }

    // Outside the set: everything may differ.
    TQRReader outside = FilledRecord(0);
    // Copy brings the property set over from a new record while every other field keeps
    // FilledRecord's value, so Compare must still report equal.
    outside.Copy(&a);
    EXPECT_TRUE(a.Compare(&outside));

    TQRReader upper, lower;
    upper.FProductKey = "QUARN";
    lower.FProductKey = "quarn";
    // Product keys compare with regard to case, unlike the name matching of the import.
    EXPECT_FALSE(upper.Compare(&lower));
}

} // namespace
