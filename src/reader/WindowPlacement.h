#pragma once

#include <QMargins>
#include <QObject>
#include <optional>

class QWidget;

namespace quire {

// Puts the fixed-size window on its screen: centred by its outer size, frame included, and
// drawn at a smaller scale as a whole when it would not fit the screen's available area at the
// screen's own scale (the window's logical geometry stays as designed). One rule for every
// screen: the scale is lowered until the window fits, above one device pixel per logical
// pixel as below it, down to the scale of the smallest screen fitted whole; on a smaller
// screen the window shows the part of its client area that fits and scrolls the rest.
//
// On X11 the frame is asked of the window manager before the window is first shown, so the
// window appears in its final place. Where no answer comes, the window is centred once more
// as soon as the real frame is known after showing.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QWidget* window);

    // Fits and centres the window; called before the window is first shown.
    void Place();
    // The window's outer width in logical pixels: the designed client width and the frame the
    // window manager draws around it, as far as it is known (nothing before it is).
    int OuterWidth() const;
    // The real frame, reported after showing where no answer came before: the window is
    // fitted again where it no longer fits with it, centred with it, and frameKnown() tells
    // what depends on the outer width.
    void FrameKnown(const QMargins& logicalFrame);

signals:
    void frameKnown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitToScreen(const QMargins& deviceFrame);
    void Centre(const QMargins& logicalFrame);
    // A frame in device pixels, as the window manager draws it, in logical pixels at the
    // screen's present scale.
    QMargins LogicalFrame(const QMargins& deviceFrame) const;
    void CentreWithRealFrame(int pollsLeft);
    void FitAndCentre(const QMargins& deviceFrame);

    QWidget* window_;
    std::optional<QMargins> deviceFrame_;  // as the window manager reported it
    QMargins logicalFrame_;                // the frame the window was last centred with
    bool placedWithRealFrame_ = false;
};

}  // namespace quire
