// A configuration text from any bytes: an import never crashes, a record it leaves holds only
// values the pages offer, and what imports exports to a text that imports to the same record.
#include "FuzzSupport.h"
#include "config/ConfigurationText.h"
#include "config/QRReader.h"
#include "config/ReaderCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    const QString text = ConfigurationTextFromBytes(fuzz::bytes(data, size));
    // Starting from values a text may carry, so that what a text leaves alone exports well too.
    TQRReader record;
    for (const ReaderValue* value : ConfigurationProperties()) {
        if (value->isText())
            value->setText(record, QStringLiteral("QUARN"));
        else
            value->setNumber(record, OfferedItems(*value).front().value);
    }
    if (!record.ImportConfiguration(text))
        return 0;
    for (const ReaderValue* value : ConfigurationProperties()) {
        QString refusal;
        FUZZ_CHECK(AcceptsConfigured(*value, record, refusal));
    }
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
