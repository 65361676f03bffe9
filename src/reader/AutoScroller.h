#pragma once

#include <QObject>
#include <QPoint>

class QScrollBar;
class QWidget;

namespace quire {

// Gives a window scroll bars when a visible component reaches beyond the right or bottom edge
// of its client area, and scrolls its components when they are moved. Only overflow to the
// right and bottom counts: a component with a negative left edge is cut off, not scrolled to.
// The bars are re-measured (after the current event) whenever a component moves, resizes,
// shows or hides; when no bar is needed any more the components go back where they were.
class AutoScroller : public QObject {
    Q_OBJECT
public:
    // window owns the bars; components already created are watched, later ones via Watch().
    explicit AutoScroller(QWidget* window);

    void Watch(QWidget* component);
    // Measures now instead of after the current event.
    void Update();

    QScrollBar* horizontal() const { return horizontal_; }
    QScrollBar* vertical() const { return vertical_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleUpdate();
    void ScrollTo(QPoint offset);

    QWidget* window_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QPoint offset_;  // how far the components are scrolled, in pixels
    bool updatePending_ = false;
    bool moving_ = false;
};

}  // namespace quire
