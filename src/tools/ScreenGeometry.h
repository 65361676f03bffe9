#pragma once

#include <cstdint>
#include <optional>

#include "container/PictureRoom.h"

namespace quire {

// Window geometry of the menu and the chapter view, in pixels of the client area. Plain
// functions so the numbers are tested without a window. Every centring is a signed division
// by 2 that rounds toward zero, so a thing wider than its space gets a negative left edge.

// The client area's size and the chapter picture's size: container/PictureRoom.h (shared with
// the book tool).

inline constexpr int CentredLeft(int outerWidth, int innerWidth) {
    return (outerWidth - innerWidth) / 2;
}

struct MenuLayout {
    int instructTop;
    int chaptersTop;
    int chaptersHeight;
};
// Four or more chapters get the tall list; fewer (none included) the short one.
inline constexpr MenuLayout MenuLayoutFor(int chapterCount) {
    return chapterCount >= 4 ? MenuLayout{64, 80, 290} : MenuLayout{88, 104, 153};
}

inline constexpr int kTitleTop = 8;
inline constexpr int kSubtitleTop = 38;

struct Rect {
    int left, top, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The text box keeps its designed left edge and width; top and height follow the picture.
inline constexpr int kTextBoxLeft = 32;
inline constexpr int kTextBoxWidth = 553;
inline constexpr Rect TextBoxRect(bool withPicture) {
    return withPicture ? Rect{kTextBoxLeft, 180, kTextBoxWidth, 200}
                       : Rect{kTextBoxLeft, 20, kTextBoxWidth, 356};
}

inline constexpr int kPictureTop = 15;
struct PictureFrame {
    Rect image;
    Rect bevel;  // 3 pixels outside the image on every side
};
PictureFrame ChapterPictureFrame(int imageWidth, int clientWidth = kClientWidth);

// Scale (device pixels per logical pixel) at which the fixed client area, together with the
// window manager's frame around it, fits into the screen's available area; nothing when it
// fits already at `scale`. The frame is in device pixels, since the window manager draws it
// unscaled; the available area is in device pixels too. Only ever smaller than `scale`, and
// never smaller than the scale that fits the smallest screen below (unless `scale` is): one
// rule for screens of any density, whether it scales the window up less or down.
struct DeviceSize {
    int width, height;
};
struct FrameExtents {
    int left, top, right, bottom;
};
std::optional<double> FittingScale(DeviceSize available, FrameExtents frame, double scale,
                                   int clientWidth = kClientWidth,
                                   int clientHeight = kClientHeight);

// The smallest available area the whole window is fitted into. On a smaller one the window
// keeps the scale it has here and shows what fits of its client area, scrolling the rest.
inline constexpr DeviceSize kSmallestFittedScreen{480, 320};

// The part of the client area, in logical pixels, that the available area shows at `scale`
// with the frame around it: the whole client area wherever it fits.
struct ClientSize {
    int width, height;
    friend bool operator==(const ClientSize&, const ClientSize&) = default;
};
ClientSize ShownClientSize(DeviceSize available, FrameExtents frame, double scale,
                           int clientWidth = kClientWidth, int clientHeight = kClientHeight);

// The scroll bars a window needs whose components reach contentRight and contentBottom (pixels,
// unscrolled) in a client area of width by height that holds the bars too (barWidth: the
// vertical one's, barHeight: the horizontal one's), and the view left beside them. Only
// overflow to the right and bottom counts; one bar can make the other needed.
struct ScrollBars {
    bool horizontal, vertical;
    int viewWidth, viewHeight;
    friend bool operator==(const ScrollBars&, const ScrollBars&) = default;
};
ScrollBars ScrollBarsFor(int contentRight, int contentBottom, int width, int height, int barWidth,
                         int barHeight);

// Device pixels of a length or an edge of `logical` pixels at `scale`: a part of a pixel takes
// the whole pixel, as the fitting above counts it. A reader that lays out its components itself
// maps their edges, not their sizes, so neighbouring components stay neighbours at any scale.
int DevicePixels(int logical, double scale);
Rect DeviceRect(const Rect& logical, double scale);

}  // namespace quire
