#pragma once

#include <QWidget>

namespace quire {

// Tells a screen reader something the window does not show: an alert object with nothing to
// draw and no size, which appears (AT-SPI "showing") each time it announces, named by what it
// says. People reading the screen see nothing change.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);
};

}  // namespace quire
