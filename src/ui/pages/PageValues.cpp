/*
 * Turns page texts into integers, trimming blanks and parsing base 10, and builds the message for
 * an empty coded list. A failed conversion throws EConvertError quoting the original text, and the
 * range check reuses the plain conversion, so it fails the same way on non-numbers.
 */
#include "pages/PageValues.h"

#include "base/AppError.h"

int StrToInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' не является целым числом").arg(text));
    return value;
}

int StrToIntInRange(const QString& text, int low, int high) {
    const int value = StrToInt(text);
    if (value < low || value > high)
        throw EConvertError(
            QStringLiteral("'%1' не является допустимым значением (%2..%3)").arg(text).arg(low).arg(high));
    return value;
}

QString NoSelectionMessage(const QString& caption) {
    return QStringLiteral("Не выбрано значение в списке \"%1\"").arg(caption);
}
