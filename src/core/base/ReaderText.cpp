/*
 * Turns reader bytes into trimmed text and tests numeric ranges.
 */
#include "base/ReaderText.h"

bool IsValueInRange(qint64 value, qint64 low, qint64 high) {
    return low <= value && value <= high;
}

QString TrimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

// Each byte becomes the character with the same code, as Latin-1 would. For example, bytes 0x20
// 0x41 0x00 give "A" after trimming.
QString BytesToText(const std::uint8_t* bytes, std::size_t count) {
    QString text;
    text.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        text.append(QChar(char16_t(bytes[i])));
    return TrimControl(text);
}
