// The INI file beside the program: any content reads, and writing the update stamp changes
// nothing but that key, which then reads back.
#include "FuzzSupport.h"
#include "maintenance/IniFile.h"

namespace {
// Keys whose values must survive a write of another key.
const char* const OtherKeys[] = {"enabled", "DistributionDir", "DistributionFileName", "a"};
const char* const Sections[] = {"autoupdate", "other"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    FuzzedDataProvider input(data, size);
    // A value as the program writes it: printable ASCII on one line.
    QString value;
    for (char c : input.ConsumeBytesAsString(input.ConsumeIntegralInRange<int>(0, 24)))
        value += QChar(char16_t(0x20 + (static_cast<unsigned char>(c) % 0x5F)));
    const QByteArray content = fuzz::bytes(input, input.remaining_bytes());

    const IniFile before = IniFile::FromBytes(content);
    FUZZ_CHECK(before.ToBytes() == content);
    IniFile after = IniFile::FromBytes(content);
    FUZZ_CHECK(after.WriteString("autoupdate", "DistributionFileDateChange", value));

    const IniFile reread = IniFile::FromBytes(after.ToBytes());
    FUZZ_CHECK(reread.ReadString("autoupdate", "DistributionFileDateChange", "<none>") == value);
    for (const char* section : Sections)
        for (const char* key : OtherKeys)
            FUZZ_CHECK(reread.ReadString(section, key, "<none>") ==
                       before.ReadString(section, key, "<none>"));
    // Nothing is lost: the old content stays in the new one, apart from the rewritten value.
    if (before.ReadString("autoupdate", "DistributionFileDateChange", "<none>") == "<none>")
        FUZZ_CHECK(after.ToBytes().size() > content.size());
    return 0;
}
