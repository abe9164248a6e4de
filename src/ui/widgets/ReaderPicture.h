#pragma once

#include <QWidget>

// A reader drawn by our own code: body V (upright) or H (landscape), with or without keypad,
// or a blank device when the reader is not known.
class ReaderPicture : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Blank, V, H, VK, HK };

    explicit ReaderPicture(Variant variant, QWidget* parent = nullptr);
    Variant variant() const { return variant_; }
    void setVariant(Variant variant);
    // The variant of a body type (0 V, 1 H) and keypad flag (1 with keypad); Blank otherwise.
    static Variant variantOf(int bodyType, int hidKeyboard);

    QSize sizeHint() const override { return {150, 190}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Variant variant_;
};
