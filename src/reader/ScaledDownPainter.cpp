#include "reader/ScaledDownPainter.h"

#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformwindow.h>

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace quire {
namespace {

QWidget* WidgetOf(const QWindow* native) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == native) return window;
    return nullptr;
}

}  // namespace

void ScaledDownPainter::Install() {
    static ScaledDownPainter* installed = [] {
        auto* painter = new ScaledDownPainter(qApp);
        qApp->installEventFilter(painter);
        return painter;
    }();
    (void)installed;
}

bool ScaledDownPainter::ScaledDown(const QWidget* window) {
    const QWindow* native = window->windowHandle();
    return window->isWindow() && window->isVisible() && native && native->handle() &&
           native->devicePixelRatio() < 1.0;
}

void ScaledDownPainter::Repaint(QWidget* window) {
    if (!ScaledDown(window)) return;
    QBackingStore* store = window->backingStore();
    QPlatformBackingStore* platform = store ? store->handle() : nullptr;
    // No store before the window's first paint: that paint comes, and this after it.
    if (!platform || !platform->paintDevice()) return;
    // The whole client area at one device pixel per logical pixel, drawn as on a normal screen.
    QImage design(window->size(), QImage::Format_ARGB32_Premultiplied);
    design.fill(Qt::transparent);
    window->render(&design);
    // The platform's own store is in device pixels with no ratio of its own, so the painter
    // draws on it exactly where it is told.
    QWindow* native = window->windowHandle();
    const QRegion whole(QRect(QPoint(0, 0), native->handle()->geometry().size()));
    platform->beginPaint(whole);
    {
        QPainter painter(platform->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(whole.boundingRect(), design);
    }
    platform->endPaint();
    platform->flush(native, whole, QPoint());
}

bool ScaledDownPainter::eventFilter(QObject* watched, QEvent* event) {
    // A request to paint (posted whenever any part of a window needs painting) or an exposure
    // (the native window shown or uncovered, painted at once), to the widget or its native
    // window; one of Qt's paints forwards the other, which is passed through.
    if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose) return false;
    if (forwarding_) return false;
    QWidget* window = qobject_cast<QWidget*>(watched);
    if (!window)
        if (auto* native = qobject_cast<QWindow*>(watched)) window = WidgetOf(native);
    if (!window || !ScaledDown(window)) return false;
    // Qt's own paint first, so that nothing of it is left pending to be drawn over ours.
    forwarding_ = true;
    watched->event(event);
    forwarding_ = false;
    Repaint(window);
    return true;
}

}  // namespace quire
