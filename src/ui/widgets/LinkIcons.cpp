#include "widgets/LinkIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int Side = 64; // drawn large, scaled down sharply by the icon engine

// The cable half with the two prongs on the left, the socket half on the right, `gap` apart;
// both halves are drawn on a diagonal, the way a plug icon reads at 16 pixels.
QIcon plug(const QColor& colour, qreal gap) {
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(Side / 2.0, Side / 2.0);
    p.rotate(-45);
    const qreal half = gap / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Plug: body, two prongs and its cable.
    p.drawRoundedRect(QRectF(-half - 18, -10, 12, 20), 3, 3);
    p.drawRect(QRectF(-half - 6, -7, 7, 4));
    p.drawRect(QRectF(-half - 6, 3, 7, 4));
    p.drawRect(QRectF(-32, -3, 16 - half, 6));
    // Socket: body with its cable.
    p.drawRoundedRect(QRectF(half + 1, -11, 12, 22), 3, 3);
    p.drawRect(QRectF(half + 12, -3, 20 - half, 6));
    return QIcon(pixmap);
}
} // namespace

QIcon ConnectIcon() {
    return plug(QColor(30, 140, 60), 0);
}

QIcon DisconnectIcon() {
    return plug(QColor(190, 45, 40), 12);
}
