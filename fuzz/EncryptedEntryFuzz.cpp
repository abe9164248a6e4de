// The encrypted entry reader on any header, password and data: it decrypts exactly the data
// the header announces, or raises an archive error and leaves the source where it stood.
#include "FuzzSupport.h"
#include "config/EncryptedZipFile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    FuzzedDataProvider input(data, size);
    TZipHeader header;
    header.Flag = input.ConsumeIntegral<std::uint16_t>();
    header.CRC32 = input.ConsumeIntegral<std::uint32_t>();
    header.CompressedSize = input.ConsumeIntegralInRange<std::uint32_t>(0, 4096);
    const QString password = QString::fromUtf8(fuzz::bytes(input, input.ConsumeIntegralInRange<int>(0, 16)));
    const int skip = input.ConsumeIntegralInRange<int>(0, 4);
    QByteArray source = fuzz::bytes(input, input.remaining_bytes());
    QBuffer stream(&source);
    stream.open(QIODevice::ReadOnly);
    stream.seek(std::min<qint64>(skip, source.size()));
    const qint64 start = stream.pos();
    try {
        TDecryptStream decrypted(stream, password, header);
        FUZZ_CHECK(decrypted.size() == qint64(header.CompressedSize) - 12);
        FUZZ_CHECK(stream.pos() == start + qint64(header.CompressedSize));
    } catch (const EZipException&) {
        FUZZ_CHECK(stream.pos() == start);
    }
    return 0;
}
