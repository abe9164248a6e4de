#pragma once

#include <QSpinBox>

// A number box whose emptied text, or text that is no number, stands for its lower bound when
// the box takes it, as the values it writes do; the plain box would go back to its last value.
class LowerBoundSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    void fixup(QString& input) const override {
        bool ok = false;
        locale().toInt(input, &ok);
        if (!ok)
            input = textFromValue(minimum());
    }
};
