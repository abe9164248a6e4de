#include "widgets/LowerBoundSpinBox.h"

#include <QLineEdit>
#include <QToolTip>
#include <algorithm>

LowerBoundSpinBox::LowerBoundSpinBox(QWidget* parent) : QSpinBox(parent) {
    // The editor's own signal for what is typed (the box signals only texts it accepts); the
    // box's for a value it sets, which it writes into the editor without a signal.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { showRefusal(); });
    connect(this, &QSpinBox::textChanged, this, [this] { showRefusal(); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] { showRefusal(); });
}

QString LowerBoundSpinBox::RangeText(int low, int high) {
    return QStringLiteral("Диапазон от %1 до %2").arg(low).arg(high);
}

void LowerBoundSpinBox::setShownRange(int low, int high) {
    setRange(low, high);
    setToolTip(RangeText(low, high));
}

bool LowerBoundSpinBox::refused() const {
    bool ok = false;
    const int typed = locale().toInt(cleanText(), &ok);
    return ok && (typed < minimum() || typed > maximum());
}

QValidator::State LowerBoundSpinBox::validate(QString& input, int& pos) const {
    const QValidator::State plain = QSpinBox::validate(input, pos);
    if (plain != QValidator::Invalid)
        return plain;
    // Digits only, one more than the upper bound has: enough to show what was typed, not a novel.
    const QString digits = QString::number(std::max(std::abs(maximum()), std::abs(minimum())));
    const bool allDigits =
        !input.isEmpty() && std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); });
    return allDigits && input.size() <= digits.size() + 1 ? QValidator::Intermediate : QValidator::Invalid;
}

void LowerBoundSpinBox::fixup(QString& input) const {
    bool ok = false;
    const int typed = locale().toInt(input, &ok);
    input = textFromValue(ok ? std::clamp(typed, minimum(), maximum()) : minimum());
}

void LowerBoundSpinBox::showRefusal() {
    const bool outside = refused();
    QPalette shown = palette();
    shown.setColor(QPalette::Text, outside ? QColor(190, 0, 0) : QPalette().color(QPalette::Text));
    lineEdit()->setPalette(shown);
    lineEdit()->setProperty("refused", outside);
    if (outside && hasFocus())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    else if (!outside && QToolTip::isVisible() && QToolTip::text() == toolTip())
        QToolTip::hideText();
}
