// A configuration text from any bytes: an import never crashes, and what imports exports to a
// text that imports to the same record.
#include "FuzzSupport.h"
#include "config/ConfigurationText.h"
#include "config/QRReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    const QString text = ConfigurationTextFromBytes(fuzz::bytes(data, size));
    TQRReader record;
    if (!record.ImportConfiguration(text))
        return 0;
    QString exported;
    FUZZ_CHECK(record.ExportConfiguration(exported));
    TQRReader back;
    FUZZ_CHECK(back.ImportConfiguration(exported));
    FUZZ_CHECK(back.Compare(&record));
    // Stored as bytes too, when every character has its byte in the code page.
    const QByteArray stored = ConfigurationTextToBytes(exported);
    if (ConfigurationTextFromBytes(stored) == exported) {
        TQRReader fromFile;
        FUZZ_CHECK(fromFile.ImportConfiguration(ConfigurationTextFromBytes(stored)));
        FUZZ_CHECK(fromFile.Compare(&record));
    }
    return 0;
}
