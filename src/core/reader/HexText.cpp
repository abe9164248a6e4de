/*
 * Converts between bytes and their hexadecimal text. HexText writes two upper-case digits per
 * byte, and HexPairs reads digit pairs back, stopping with an error at the first pair that is not
 * hexadecimal.
 */
#include "reader/HexText.h"

#include "base/AppError.h"

namespace {
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    // Any character outside the three ASCII ranges gives -1, which HexPairs turns into
    // EConvertError.
    return -1;
}
} // namespace

QString HexText(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(qsizetype(bytes.size() * 2));
    for (std::uint8_t b : bytes) {
        text.append(QChar(Digits[b >> 4]));
        text.append(QChar(Digits[b & 0xF]));
    }
    return text;
}

std::vector<std::uint8_t> HexPairs(const QString& text, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    // The test at + 1 < size stops before an odd trailing digit: "ABC" reads only "AB" and gives
    // {0xAB}.
    for (qsizetype at = 0; at + 1 < text.size() && bytes.size() < maxBytes; at += 2) {
        const int high = digitValue(text[at]);
        const int low = digitValue(text[at + 1]);
        if (high < 0 || low < 0)
            throw EConvertError("'" + text.mid(at, 2) + "' не является шестнадцатеричным числом");
        bytes.push_back(std::uint8_t(high * 16 + low));
    }
    return bytes;
}
