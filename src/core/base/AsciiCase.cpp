/*
 * Only A..Z are lowered and every other character is kept, so comparisons ignore ASCII case alone.
 */
#include "base/AsciiCase.h"

QString AsciiLower(QString text) {
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

bool EqualsIgnoringAsciiCase(const QString& a, const QString& b) {
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}
