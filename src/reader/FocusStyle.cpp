/*
 * Draws the focus mark as a solid ring in the palette's highlight colour. For push buttons and
 * shaped frames the ring goes on top of what the wrapped style drew; for the style's focus
 * rectangle it replaces that drawing. The single shared instance wraps a new copy of the
 * application's current style, created by its name. It is parented to the application object, so
 * it is destroyed with it.
 */
#include "reader/FocusStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace quire {
namespace {

constexpr int kRingWidth = 2;

void DrawRing(QPainter* painter, const QRect& rect, const QPalette& palette) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Highlight), kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen straddles the path: inset by half its width so the ring stays inside `rect`.
    painter->drawRect(QRectF(rect).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0,
                                            -kRingWidth / 2.0));
    painter->restore();
}

}  // namespace

FocusStyle::FocusStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(qApp);
}

FocusStyle* FocusStyle::Shared() {
    static FocusStyle* style = new FocusStyle;
    return style;
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const bool focused = option->state & State_HasFocus;
    // A button's ring sits two pixels inside its rectangle. A frame's ring runs along its edge.
    if (element == CE_PushButton && focused)
        DrawRing(painter, option->rect.adjusted(2, 2, -2, -2), option->palette);
    else if (element == CE_ShapedFrame && focused)
        DrawRing(painter, option->rect, option->palette);
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    // The ring is drawn instead of the platform's focus rectangle, which is never drawn here.
    if (element == PE_FrameFocusRect) {
        DrawRing(painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace quire
