// Loading a configuration file's content over the reader's record, as the load command does:
// the scratch record starts as the reader's, and a failed import leaves the reader's record
// untouched.
#include "FuzzSupport.h"
#include "base/AppError.h"
#include "config/ConfigurationFile.h"
#include "config/QRReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    TQRReader reader;
    reader.FProductKey = QStringLiteral("QUARN");
    reader.FWiegandFormat = 26;
    reader.FBaud = 3;
    const TQRReader before = reader;
    QString text;
    try {
        text = ConfigurationFileText(fuzz::bytes(data, size), QStringLiteral("fuzz.conf"));
    } catch (const EInOutError&) {
        return 0;
    }
    TQRReader scratch;
    FUZZ_CHECK(scratch.Copy(&reader));
    if (scratch.ImportConfiguration(text)) {
        if (!scratch.Compare(&reader))
            reader.Copy(&scratch);
        FUZZ_CHECK(reader.Compare(&scratch));
    } else {
        FUZZ_CHECK(reader.Compare(&before));
    }
    return 0;
}
