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
    // Every other line keeps its bytes: a rewritten value changes its own line only, an added
    // key adds lines around which the old ones stay, in order.
    // A UTF-8 mark stays in front and belongs to no line.
    static const QByteArray Mark("\xEF\xBB\xBF");
    const bool marked = content.startsWith(Mark);
    FUZZ_CHECK(after.ToBytes().startsWith(Mark) == marked);
    const QList<QByteArray> oldLines = content.mid(marked ? Mark.size() : 0).split('\n');
    const QList<QByteArray> newLines = after.ToBytes().mid(marked ? Mark.size() : 0).split('\n');
    if (before.ReadString("autoupdate", "DistributionFileDateChange", "<none>") != "<none>") {
        FUZZ_CHECK(newLines.size() == oldLines.size());
        int changed = 0;
        for (qsizetype i = 0; i < oldLines.size(); ++i)
            changed += oldLines[i] != newLines[i];
        FUZZ_CHECK(changed <= 1);
    } else {
        FUZZ_CHECK(after.ToBytes().size() > content.size());
        // The old last line may gain the ending that separates it from the new ones.
        qsizetype at = 0;
        for (qsizetype i = 0; i < oldLines.size(); ++i) {
            const QByteArray& line = oldLines[i];
            const bool last = i + 1 == oldLines.size();
            while (at < newLines.size() && newLines[at] != line && !(last && newLines[at] == line + '\r'))
                ++at;
            FUZZ_CHECK(at < newLines.size());
            ++at;
        }
    }
    return 0;
}
