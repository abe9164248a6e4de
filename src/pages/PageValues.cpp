/*
 * Turns texts typed on the parameter pages into values and checks them, raising EConvertError with
 * a message that quotes the text that failed.
 */
#include "pages/PageValues.h"

#include "app/AppError.h"

#include <algorithm>

namespace {
bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
} // namespace

int StrToInt(const QString& text) {
    bool ok = false;
    // Base 10 only, so a text such as "1F" or "0x1F" fails.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" не является допустимым целым числом").arg(text));
    return value;
}

void CheckHexPairs(const QString& text, int maxPairs) {
    // Stops at maxPairs or at the last complete pair: for "A1B" with maxPairs 4 only "A1" is
    // checked, and the odd "B" is not.
    for (int i = 0; i < maxPairs && 2 * i + 2 <= text.size(); ++i) {
        const QString pair = text.mid(2 * i, 2);
        if (!std::all_of(pair.begin(), pair.end(), isHexDigit))
            throw EConvertError(
                QStringLiteral("\"%1\" не является допустимым шестнадцатеричным значением (\"%2\")")
                    .arg(text, pair));
    }
}

QString NoSelectionMessage(const QString& caption) {
    return QStringLiteral("Не выбрано значение в списке \"%1\"").arg(caption);
}
