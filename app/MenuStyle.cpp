/*
 * Draws a checked menu item that has an icon as Fusion's plain item, with a hand-drawn tick at its
 * trailing edge. Every other control, and any item without an icon, goes to Fusion unchanged.
 */
#include "MenuStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

MenuStyle::MenuStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || item == nullptr || !item->checked || item->icon.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The copy has checked cleared, so Fusion draws the icon and text without its check frame.
    QStyleOptionMenuItem plain = *item;
    plain.checked = false;
    QProxyStyle::drawControl(element, &plain, painter, widget);

    // The mark stands at the item's trailing end, where edge items have neither shortcut nor submenu.
    const QRect& r = item->rect;
    const qreal size = 10;
    // The 10-pixel mark ends 8 pixels inside the right edge and is centred vertically. For a rect
    // whose right is 200, it spans x 182 to 192.
    const QPointF origin(r.right() - 8 - size, r.center().y() - size / 2);
    QPainterPath mark;
    mark.moveTo(origin + QPointF(0, size * 0.55));
    mark.lineTo(origin + QPointF(size * 0.38, size * 0.9));
    mark.lineTo(origin + QPointF(size, size * 0.1));
    const bool selected = item->state & State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The pen follows the selection, so the tick stays readable on the highlight.
    painter->setPen(QPen(item->palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1.8,
                         Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(mark);
    painter->restore();
}
