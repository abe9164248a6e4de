/*
 * Makes tabs on the left or right side of a tab bar lay their captions out horizontally. A proxy
 * style swaps the width and height it measures for such tabs and draws their labels as if the tabs
 * were on top. InstallHorizontalTabs puts that style on a page set's tab bar.
 */
#include "widgets/HorizontalTabStyle.h"

#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

namespace {
// True for the west and east shapes, rounded or triangular; both overrides change only tabs with
// these shapes.
bool sideways(QTabBar::Shape shape) {
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

class HorizontalTabStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab)
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
                tab && sideways(tab->shape)) {
                // The base size comes with width and height swapped for a sideways tab; transposed
                // back and padded, a 30 by 90 size becomes 98 by 36, since 30 is below the 36
                // minimum.
                result.transpose();
                result.rwidth() += 8;
                result.setHeight(std::max(result.height(), 36));
            }
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_TabBarTabLabel)
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
                tab && sideways(tab->shape)) {
                // Only the label is drawn from an upright copy, so the caption is not rotated; the
                // tab's own frame keeps its side.
                QStyleOptionTab upright(*tab);
                upright.shape = QTabBar::RoundedNorth;
                QProxyStyle::drawControl(element, &upright, painter, widget);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
} // namespace

void InstallHorizontalTabs(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    auto* style = new HorizontalTabStyle;
    // A widget does not own a style set on it; parented to the bar, the style is deleted with the
    // bar.
    style->setParent(bar);
    bar->setStyle(style);
    // Without elision or expanding, each tab keeps the full width its caption needs.
    bar->setElideMode(Qt::ElideNone);
    bar->setExpanding(false);
}
