#pragma once

#include <QtGui/qwindowdefs.h>
#include <QMargins>
#include <optional>

namespace quire {

// What an X11 window manager knows about a window before Qt does. Every call is a no-op (or
// gives nothing) on other platforms, so callers need no platform test of their own.
class X11Session {
public:
    // True when the application runs on the X11 platform.
    static bool Active();

    // The frame the window manager will put around `window`, asked for before the window is
    // first mapped (the _NET_REQUEST_FRAME_EXTENTS request of the extended window manager
    // hints). Left, top, right, bottom in device pixels. Waits at most `timeoutMs` for the
    // answer; nothing when there is no window manager or it does not answer.
    static std::optional<QMargins> RequestFrameExtents(WId window, int timeoutMs);
    // The frame the window manager has put around `window`, as far as it has said so (its
    // _NET_FRAME_EXTENTS), in device pixels; nothing before then. Qt learns of a frame only
    // from a window manager that was there when the window was mapped.
    static std::optional<QMargins> FrameExtents(WId window);

    // Writes an empty caption into the window's name properties. Qt never sends an empty
    // caption: it substitutes the program's name, which a book with an empty title must not
    // show.
    static void ClearCaption(WId window);
};

}  // namespace quire
