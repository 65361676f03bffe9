#pragma once

#include <QGuiApplication>

namespace quire {

// The hourglass for the life of one handler's long step, set back to the default cursor on
// every way out, an error included.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quire
