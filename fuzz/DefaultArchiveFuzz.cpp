// A default archive's whole file: opening and reading its first entry under the archives'
// password ends in content or in an archive error, never in anything else.
#include "FuzzSupport.h"
#include "config/ConfigurationText.h"
#include "config/DefaultConfArchive.h"
#include "config/EncryptedZipFile.h"
#include "config/QRReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    try {
        TEncryptedZipFile archive(QString::fromLatin1(DefaultConfArchivePassword));
        archive.OpenBytes(fuzz::bytes(data, size));
        const QByteArray content = archive.Read(0);
        FUZZ_CHECK(content.size() <= TZipFile::MaxEntrySize);
        TQRReader record;
        record.ImportConfiguration(ConfigurationTextFromBytes(content));
        archive.Close();
    } catch (const EZipException&) {
    }
    return 0;
}
