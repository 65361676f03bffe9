#pragma once

#include <QObject>

class QWidget;

namespace quire {

// Draws the windows of a screen whose device pixel ratio is below 1, as fitting the window to
// a screen smaller than itself makes it. At such a ratio Qt lays the window out, maps input to
// it and sizes its native window scaled, but its painter never draws below one device pixel
// per logical pixel, so what Qt paints is unscaled and cut off at the native window's edges.
// After each of Qt's own paints the whole window is drawn once more: rendered at one device
// pixel per logical pixel, then scaled down to the native window's size in device pixels, so
// the window shows exactly the layout its input is mapped to.
//
// Installed on the application only once a screen is scaled down below 1: on other screens
// windows are painted by Qt alone and nothing here runs.
class ScaledDownPainter : public QObject {
    Q_OBJECT
public:
    // Installs the one painter on the application; later calls do nothing.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // Draws `window`, a top-level widget on a scaled-down screen, scaled as a whole, now.
    static void Repaint(QWidget* window);
    // True when `window` is a shown top-level widget at a device pixel ratio below 1.
    static bool ScaledDown(const QWidget* window);
    bool forwarding_ = false;  // while Qt paints, before the window is drawn scaled
};

}  // namespace quire
