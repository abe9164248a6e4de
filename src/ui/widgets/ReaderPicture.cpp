/*
 * Draws a reader device scaled to the widget. paintEvent picks landscape or upright proportions
 * and centres a body frame. Inside it go a scanner window holding a code mark and a status light.
 * Below or beside them goes either a three by four keypad or arcs for the card zone. The Blank
 * variant stops after a dashed inner outline. variantOf maps raw body and keypad values to a
 * variant, and setVariant repaints only when the variant changes.
 */
#include "widgets/ReaderPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A small two-dimensional code in the scanner window: three finder squares and a fixed scatter
// of modules, so the window reads as "show your code here".
void drawCodeMark(QPainter& p, const QRectF& window) {
    // The mark spans 62% of the window's shorter side in an 11 by 11 grid; a 100 by 60 window
    // gives a 37.2 side and modules about 3.4 wide.
    constexpr int Modules = 11;
    const qreal side = std::min(window.width(), window.height()) * 0.62;
    const qreal m = side / Modules;
    const QPointF origin(window.center().x() - side / 2, window.center().y() - side / 2);
    const QColor light(120, 210, 255);
    p.setPen(Qt::NoPen);
    auto module = [&](int x, int y, int w = 1, int h = 1) {
        p.drawRect(QRectF(origin.x() + x * m, origin.y() + y * m, w * m, h * m));
    };
    // Finder squares sit at the top-left, top-right and bottom-left corners, 3 modules each at
    // offset Modules - 3 = 8. Each is a light square, a dark square inset 0.7 modules, and a light
    // centre inset 1.1 modules.
    for (auto [fx, fy] : {std::pair{0, 0}, std::pair{Modules - 3, 0}, std::pair{0, Modules - 3}}) {
        p.setBrush(light);
        module(fx, fy, 3, 3);
        p.setBrush(QColor(12, 40, 60));
        p.drawRect(QRectF(origin.x() + (fx + 0.7) * m, origin.y() + (fy + 0.7) * m, 1.6 * m, 1.6 * m));
        p.setBrush(light);
        p.drawRect(QRectF(origin.x() + (fx + 1.1) * m, origin.y() + (fy + 1.1) * m, 0.8 * m, 0.8 * m));
    }
    p.setBrush(light);
    static const char* const Scatter[] = {"    1 1    ", "     1     ", "    11 1   ", "1 1  1  1 1",
                                          " 11 1 11 1 ", "1  11  1 11", " 1 1 1 11  ", "   1  1 1 1",
                                          "    11  1  ", "     1 11 1", "    1 1  11"};
    // Each '1' fills one module; rows are read by column up to Modules, so every row must be at
    // least that long.
    for (int y = 0; y < Modules; ++y)
        for (int x = 0; x < Modules; ++x)
            if (Scatter[y][x] == '1')
                module(x, y);
}
} // namespace

ReaderPicture::ReaderPicture(Variant variant, QWidget* parent) : QWidget(parent), variant_(variant) {
    setMinimumSize(120, 150);
}

void ReaderPicture::setVariant(Variant variant) {
    // An unchanged variant triggers no repaint.
    if (variant_ == variant)
        return;
    variant_ = variant;
    update();
}

ReaderPicture::Variant ReaderPicture::variantOf(int bodyType, int hidKeyboard) {
    // Only body type 0 or 1 gives a device; any other value is Blank whatever the keypad flag, and
    // a keypad needs the flag to be exactly 1.
    if (bodyType == 0)
        return hidKeyboard == 1 ? Variant::VK : Variant::V;
    if (bodyType == 1)
        return hidKeyboard == 1 ? Variant::HK : Variant::H;
    return Variant::Blank;
}

void ReaderPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool landscape = variant_ == Variant::H || variant_ == Variant::HK;
    const bool keypad = variant_ == Variant::VK || variant_ == Variant::HK;

    QSizeF body =
        landscape ? QSizeF(width() * 0.9, height() * 0.55) : QSizeF(width() * 0.62, height() * 0.92);
    const qreal scale = std::min(width() * 0.9 / body.width(), height() * 0.92 / body.height());
    body *= std::min<qreal>(scale, 1.0);
    // The frame is centred in the widget by halving the space left on each axis.
    const QRectF frame((width() - body.width()) / 2, (height() - body.height()) / 2, body.width(),
                       body.height());

    QLinearGradient shell(frame.topLeft(), frame.bottomRight());
    shell.setColorAt(0, QColor(70, 74, 82));
    shell.setColorAt(1, QColor(28, 30, 34));
    p.setPen(QPen(QColor(20, 20, 22), 1.5));
    // Blank gets a flat light grey instead of the dark gradient.
    p.setBrush(variant_ == Variant::Blank ? QBrush(QColor(205, 208, 214)) : QBrush(shell));
    p.drawRoundedRect(frame, 10, 10);
    // Blank draws no window, light, keypad or card zone.
    if (variant_ == Variant::Blank) {
        p.setPen(QPen(QColor(150, 154, 160), 2, Qt::DashLine));
        p.drawRoundedRect(frame.adjusted(8, 8, -8, -8), 6, 6);
        return;
    }

    // Scanner window: where QR codes are shown.
    const qreal m = std::min(frame.width(), frame.height()) * 0.1;
    // The window takes the upper part of an upright body, or the left part of a landscape one, and
    // is smaller with a keypad. For a 135 by 110 landscape frame with keypad, m is 11 and the
    // window is 49.75 by 88.
    QRectF window = landscape ? QRectF(frame.left() + m, frame.top() + m,
                                       frame.width() * (keypad ? 0.45 : 0.8) - m, frame.height() - 2 * m)
                              : QRectF(frame.left() + m, frame.top() + m, frame.width() - 2 * m,
                                       frame.height() * (keypad ? 0.42 : 0.55) - m);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 40, 60));
    p.drawRoundedRect(window, 5, 5);
    drawCodeMark(p, window);

    // Status light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 220, 120));
    // The light sits in the top-right corner of a landscape body, or centred just below the window
    // of an upright one.
    const QPointF led = landscape ? QPointF(frame.right() - m, frame.top() + m)
                                  : QPointF(frame.center().x(), window.bottom() + m * 0.8);
    p.drawEllipse(led, m * 0.25, m * 0.25);

    if (keypad) {
        // The pad fills the room right of the window, or below the light, inset by m on each side.
        const QRectF pad = landscape ? QRectF(window.right() + m, frame.top() + m,
                                              frame.right() - window.right() - 2 * m, frame.height() - 2 * m)
                                     : QRectF(frame.left() + m, led.y() + m, frame.width() - 2 * m,
                                              frame.bottom() - led.y() - 2 * m);
        // Keys are three columns by four rows, and Keys is read row by row at r * 3 + c.
        const qreal kw = pad.width() / 3, kh = pad.height() / 4;
        static const char* const Keys = "123456789*0#";
        QFont font = p.font();
        // The font is 45% of a row's height, never below 6 pixels.
        font.setPixelSize(std::max(6, int(kh * 0.45)));
        p.setFont(font);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                const QRectF key(pad.left() + c * kw + 2, pad.top() + r * kh + 2, kw - 4, kh - 4);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(190, 194, 200));
                p.drawRoundedRect(key, 3, 3);
                // Rows under 14 pixels high get blank keys, since their digits would not be
                // legible.
                if (kh >= 14) {
                    p.setPen(QColor(40, 44, 50));
                    p.drawText(key, Qt::AlignCenter, QString(QChar::fromLatin1(Keys[r * 3 + c])));
                }
            }
    } else {
        // Card zone.
        p.setPen(QPen(QColor(150, 160, 170), 1.2));
        p.setBrush(Qt::NoBrush);
        const QPointF c = landscape ? QPointF(frame.right() - frame.width() * 0.1, frame.center().y())
                                    : QPointF(frame.center().x(), frame.bottom() - frame.height() * 0.2);
        // Qt angles are in sixteenths of a degree, so the arcs run from 45 to 135 degrees, the top
        // quarter. Their radii are 0.4, 0.8 and 1.2 times m around c.
        for (int i = 1; i <= 3; ++i)
            p.drawArc(QRectF(c.x() - i * m * 0.4, c.y() - i * m * 0.4, i * m * 0.8, i * m * 0.8), 45 * 16,
                      90 * 16);
    }
}
