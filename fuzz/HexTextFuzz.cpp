// Key texts: any text either gives the bytes of its digit pairs or a conversion error, and the
// text of any bytes gives those bytes back.
#include "FuzzSupport.h"
#include "base/AppError.h"
#include "reader/HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::installDialogs();
    FuzzedDataProvider input(data, size);
    const std::size_t limit = input.ConsumeIntegralInRange<std::size_t>(0, 20);
    const std::vector<std::uint8_t> raw =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 40));
    FUZZ_CHECK(HexPairs(HexText(raw), raw.size()) == raw);

    const QString text = QString::fromUtf8(fuzz::bytes(input, input.remaining_bytes()));
    try {
        const std::vector<std::uint8_t> bytes = HexPairs(text, limit);
        FUZZ_CHECK(bytes.size() <= limit && bytes.size() <= std::size_t(text.size() / 2));
        FUZZ_CHECK(HexText(bytes).compare(text.left(qsizetype(bytes.size() * 2)), Qt::CaseInsensitive) == 0);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.message().startsWith(u'\'') && e.message().size() >= 4);
    }
    return 0;
}
