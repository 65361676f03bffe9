#include "reader/WindowPlacement.h"

#include <QtGui/private/qhighdpiscaling_p.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "platform/X11Session.h"
#include "reader/ScaledDownPainter.h"
#include "tools/ScreenGeometry.h"

namespace quire {
namespace {

// How long start-up waits for the window manager to report the frame it will draw. A window
// manager that supports the request answers within a few milliseconds.
constexpr int kFrameRequestTimeoutMs = 300;
// Without an answer, the frame is looked for after showing, every kFramePollMs for a while.
constexpr int kFramePollMs = 50;
constexpr int kFramePolls = 60;

QScreen* ScreenOf(QWidget* window) {
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Sets the screen's scale so that its device pixel ratio becomes `ratio`. The ratio is the
// product of factors Qt keeps apart (the global one, the screen's own, the platform's), and
// only the screen's own can be set; it enters linearly, so one probe tells what to set.
void SetDevicePixelRatio(QScreen* screen, double ratio) {
    constexpr double kProbe = 0.5;
    QHighDpiScaling::setScreenFactor(screen, kProbe);
    const double probed = screen->devicePixelRatio();
    if (probed > 0) QHighDpiScaling::setScreenFactor(screen, kProbe * ratio / probed);
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

void WindowPlacement::Place() {
    if (X11Session::Active())
        deviceFrame_ = X11Session::RequestFrameExtents(window_->winId(), kFrameRequestTimeoutMs);
    placedWithRealFrame_ = deviceFrame_.has_value();
    const QMargins deviceFrame = deviceFrame_.value_or(QMargins());
    FitToScreen(deviceFrame);
    Centre(LogicalFrame(deviceFrame));
}

void WindowPlacement::FitToScreen(const QMargins& deviceFrame) {
    QScreen* screen = ScreenOf(window_);
    if (!screen) return;
    const double ratio = screen->devicePixelRatio();
    const QRect available = screen->availableGeometry();
    const DeviceSize device{int(std::floor(available.width() * ratio)),
                            int(std::floor(available.height() * ratio))};
    const FrameExtents frame{deviceFrame.left(), deviceFrame.top(), deviceFrame.right(),
                             deviceFrame.bottom()};
    const auto fitted = FittingScale(device, frame, ratio);
    if (!fitted) return;
    SetDevicePixelRatio(screen, *fitted);
    // Below one device pixel per logical pixel Qt paints unscaled; the window is drawn again.
    if (screen->devicePixelRatio() < 1.0) ScaledDownPainter::Install();
    // Below the smallest screen fitted whole, the window shows what fits and scrolls the rest.
    const ClientSize shown = ShownClientSize(device, frame, *fitted);
    if (shown != ClientSize{kClientWidth, kClientHeight})
        window_->setFixedSize(shown.width, shown.height);
}

void WindowPlacement::Centre(const QMargins& logicalFrame) {
    logicalFrame_ = logicalFrame;
    const QScreen* screen = ScreenOf(window_);
    if (!screen) return;
    const QRect area = screen->geometry();
    const int outerWidth = window_->width() + logicalFrame.left() + logicalFrame.right();
    const int outerHeight = window_->height() + logicalFrame.top() + logicalFrame.bottom();
    // The frame's top-left corner is centred; the client area lies inside it.
    const QPoint client(area.x() + CentredLeft(area.width(), outerWidth) + logicalFrame.left(),
                        area.y() + CentredLeft(area.height(), outerHeight) + logicalFrame.top());
    // With the reported frame known to Qt, a client position is translated into the frame
    // position the window manager places.
    if (window_->windowHandle()) window_->windowHandle()->frameMargins();
    window_->move(client);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // No frame was reported before showing: look for the real one for a moment after.
    if (watched == window_ && event->type() == QEvent::Show && !placedWithRealFrame_ &&
        X11Session::Active())
        QTimer::singleShot(kFramePollMs, this, [this] { CentreWithRealFrame(kFramePolls); });
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::CentreWithRealFrame(int pollsLeft) {
    if (placedWithRealFrame_ || !window_->isVisible()) return;
    // The window manager's own word first: Qt never hears of the frame of a window manager
    // that started after the window was mapped.
    if (const auto deviceFrame = X11Session::FrameExtents(window_->winId())) {
        FitAndCentre(*deviceFrame);
        return;
    }
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    if (frame == client) {
        if (pollsLeft > 1)
            QTimer::singleShot(kFramePollMs, this,
                               [this, pollsLeft] { CentreWithRealFrame(pollsLeft - 1); });
        return;
    }
    FrameKnown(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom()));
}

void WindowPlacement::FrameKnown(const QMargins& logicalFrame) {
    const double ratio = ScreenOf(window_)->devicePixelRatio();
    FitAndCentre(QMargins(int(std::lround(logicalFrame.left() * ratio)),
                          int(std::lround(logicalFrame.top() * ratio)),
                          int(std::lround(logicalFrame.right() * ratio)),
                          int(std::lround(logicalFrame.bottom() * ratio))));
}

void WindowPlacement::FitAndCentre(const QMargins& deviceFrame) {
    placedWithRealFrame_ = true;
    // A frame learnt only after showing may leave the window and frame too large for a small
    // screen: the window is fitted again, as it would have been with the frame known before
    // (nothing changes where it fits already).
    FitToScreen(deviceFrame);
    Centre(LogicalFrame(deviceFrame));
    emit frameKnown();
}

QMargins WindowPlacement::LogicalFrame(const QMargins& deviceFrame) const {
    const double ratio = ScreenOf(window_)->devicePixelRatio();
    return QMargins(int(std::lround(deviceFrame.left() / ratio)),
                    int(std::lround(deviceFrame.top() / ratio)),
                    int(std::lround(deviceFrame.right() / ratio)),
                    int(std::lround(deviceFrame.bottom() / ratio)));
}

int WindowPlacement::OuterWidth() const {
    return kClientWidth + logicalFrame_.left() + logicalFrame_.right();
}

}  // namespace quire
