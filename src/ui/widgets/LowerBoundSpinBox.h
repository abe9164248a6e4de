#pragma once

#include <QSpinBox>

// A number box that says what it refuses. A number outside the range stays in view as typed,
// drawn as refused, with the range beside it ("Диапазон от 1 до 99"), and comes to the nearest
// bound when the box takes the text; the plain box would silently drop the last digit. Emptied
// text, or text that is no number, stands for the lower bound when the box takes it, as the values
// it writes do.
class LowerBoundSpinBox : public QSpinBox {
public:
    explicit LowerBoundSpinBox(QWidget* parent = nullptr);

    // The range and the tooltip that names it.
    void setShownRange(int low, int high);
    static QString RangeText(int low, int high);
    // The text in view is a number outside the range.
    bool refused() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    void showRefusal();
};
