/*
 * Scrolls a window's child widgets with two scroll bars of its own. The bars stay hidden until
 * Update finds the widgets' unscrolled extent beyond the client area. The event filter turns the
 * moves, resizes, shows and hides of watched widgets into at most one Update, queued for after the
 * current event. Update sets the bars' geometry and ranges, then ScrollTo moves every child by the
 * change in offset_. moving_ keeps those moves from queuing another Update.
 */
#include "reader/AutoScroller.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "tools/ScreenGeometry.h"

namespace quire {

AutoScroller::AutoScroller(QWidget* window)
    : QObject(window),
      window_(window),
      horizontal_(new QScrollBar(Qt::Horizontal, window)),
      vertical_(new QScrollBar(Qt::Vertical, window)) {
    // The bars take no focus, so keyboard focus stays on the window's components.
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setObjectName(bar == horizontal_ ? QStringLiteral("horizontalScrollBar")
                                              : QStringLiteral("verticalScrollBar"));
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    // Each bar moves the components along its own axis and keeps the other axis's offset.
    connect(horizontal_, &QScrollBar::valueChanged, this,
            [this](int x) { ScrollTo(QPoint(x, offset_.y())); });
    connect(vertical_, &QScrollBar::valueChanged, this,
            [this](int y) { ScrollTo(QPoint(offset_.x(), y)); });
    // Only children that exist now are watched; any added later need Watch.
    for (QObject* child : window->children())
        if (auto* component = qobject_cast<QWidget*>(child)) Watch(component);
}

void AutoScroller::Watch(QWidget* component) {
    // The bars are never filtered: their own setGeometry calls in Update would otherwise queue yet
    // another Update.
    if (component == horizontal_ || component == vertical_ || component->isWindow()) return;
    component->installEventFilter(this);
}

bool AutoScroller::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // moving_ is true only while ScrollTo moves the components, so those moves do not
            // re-measure.
            if (!moving_) ScheduleUpdate();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void AutoScroller::ScheduleUpdate() {
    // Many events in one pass give a single Update.
    if (updatePending_) return;
    updatePending_ = true;
    // A zero timeout runs after the current event is handled; with this as context, the call is
    // dropped if the scroller is destroyed first.
    QTimer::singleShot(0, this, [this] { Update(); });
}

void AutoScroller::Update() {
    updatePending_ = false;
    // The extent of the visible components where they would stand unscrolled.
    int right = 0;
    int bottom = 0;
    for (QObject* child : window_->children()) {
        auto* component = qobject_cast<QWidget*>(child);
        if (!component || component == horizontal_ || component == vertical_ ||
            component->isWindow() || component->isHidden())
            continue;
        // geometry() is the scrolled place; adding offset_ gives the unscrolled one, e.g. y -100
        // at offset y 120 is y 20, so a height of 50 ends at 70.
        const QRect place = component->geometry().translated(offset_);
        // right and bottom start at 0, so a negative left or top edge adds nothing.
        right = std::max(right, place.x() + place.width());
        bottom = std::max(bottom, place.y() + place.height());
    }
    const int width = window_->width();
    const int height = window_->height();
    const int barWidth = vertical_->sizeHint().width();
    const int barHeight = horizontal_->sizeHint().height();
    const ScrollBars bars = ScrollBarsFor(right, bottom, width, height, barWidth, barHeight);
    const bool needHorizontal = bars.horizontal, needVertical = bars.vertical;
    const int viewWidth = bars.viewWidth, viewHeight = bars.viewHeight;

    horizontal_->setGeometry(0, height - barHeight, viewWidth, barHeight);
    vertical_->setGeometry(width - barWidth, 0, barWidth, viewHeight);
    // The maximum is the overflow, e.g. bottom 900 in a view of 600 gives 0 to 300. A bar that is
    // not needed gets 0 to 0, which sets its value to 0, so ScrollTo below puts the components
    // back.
    horizontal_->setRange(0, needHorizontal ? right - viewWidth : 0);
    vertical_->setRange(0, needVertical ? bottom - viewHeight : 0);
    horizontal_->setPageStep(viewWidth);
    vertical_->setPageStep(viewHeight);
    horizontal_->setVisible(needHorizontal);
    vertical_->setVisible(needVertical);
    // Raised so that components moved under them do not cover the bars.
    horizontal_->raise();
    vertical_->raise();
    // setRange may have clamped a value; this brings offset_ into line with both bars even when no
    // valueChanged was emitted.
    ScrollTo(QPoint(horizontal_->value(), vertical_->value()));
}

void AutoScroller::ScrollTo(QPoint offset) {
    // delta is old minus new: scrolling down from y 0 to 30 gives (0, -30), which moves every
    // component up 30 pixels.
    const QPoint delta = offset_ - offset;
    if (delta.isNull()) return;
    offset_ = offset;
    moving_ = true;
    // Hidden components are moved too, so they keep their place relative to the rest.
    for (QObject* child : window_->children()) {
        auto* component = qobject_cast<QWidget*>(child);
        if (component && component != horizontal_ && component != vertical_ &&
            !component->isWindow())
            component->move(component->pos() + delta);
    }
    moving_ = false;
}

}  // namespace quire
