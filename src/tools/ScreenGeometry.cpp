#include "tools/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace quire {

PictureFrame ChapterPictureFrame(int imageWidth, int clientWidth) {
    const Rect image{CentredLeft(clientWidth, imageWidth), kPictureTop, imageWidth, kPictureHeight};
    return {image, Rect{image.left - 3, image.top - 3, image.width + 6, image.height + 6}};
}

int DevicePixels(int logical, double scale) { return int(std::ceil(logical * scale)); }

Rect DeviceRect(const Rect& logical, double scale) {
    const int left = DevicePixels(logical.left, scale), top = DevicePixels(logical.top, scale);
    return {left, top, DevicePixels(logical.left + logical.width, scale) - left,
            DevicePixels(logical.top + logical.height, scale) - top};
}

namespace {

// Whole device pixels: a window that needs a fraction of a pixel more than the screen has
// does not fit.
bool Fits(DeviceSize available, FrameExtents frame, double scale, int clientWidth,
          int clientHeight) {
    return DevicePixels(clientWidth, scale) + frame.left + frame.right <= available.width &&
           DevicePixels(clientHeight, scale) + frame.top + frame.bottom <= available.height;
}

// The largest scale, to 1/1024, at which the window fits; a floor of 1/1024 where none does.
double LargestFit(DeviceSize available, FrameExtents frame, int clientWidth, int clientHeight) {
    constexpr double kStep = 1.0 / 1024;
    double fitted = std::min(double(available.width - frame.left - frame.right) / clientWidth,
                             double(available.height - frame.top - frame.bottom) / clientHeight);
    // Rounding in the window system may add a pixel: step down until the whole pixels fit.
    while (fitted > kStep && !Fits(available, frame, fitted, clientWidth, clientHeight))
        fitted -= kStep;
    return std::max(fitted, kStep);
}

}  // namespace

std::optional<double> FittingScale(DeviceSize available, FrameExtents frame, double scale,
                                   int clientWidth, int clientHeight) {
    if (Fits(available, frame, scale, clientWidth, clientHeight)) return std::nullopt;
    const double smallest = LargestFit(kSmallestFittedScreen, frame, clientWidth, clientHeight);
    return std::min(scale,
                    std::max(LargestFit(available, frame, clientWidth, clientHeight), smallest));
}

ClientSize ShownClientSize(DeviceSize available, FrameExtents frame, double scale, int clientWidth,
                           int clientHeight) {
    // The most logical pixels whose whole device pixels fit the room, counted as Fits does.
    const auto shown = [scale](int room, int client) {
        int pixels = std::clamp(int(std::floor(room / scale)), 0, client);
        while (pixels < client && DevicePixels(pixels + 1, scale) <= room) ++pixels;
        while (pixels > 0 && DevicePixels(pixels, scale) > room) --pixels;
        return pixels;
    };
    return {shown(available.width - frame.left - frame.right, clientWidth),
            shown(available.height - frame.top - frame.bottom, clientHeight)};
}

ScrollBars ScrollBarsFor(int contentRight, int contentBottom, int width, int height, int barWidth,
                         int barHeight) {
    bool horizontal = contentRight > width;
    const bool vertical = contentBottom > height - (horizontal ? barHeight : 0);
    horizontal = contentRight > width - (vertical ? barWidth : 0);
    return {horizontal, vertical, width - (vertical ? barWidth : 0),
            height - (horizontal ? barHeight : 0)};
}

}  // namespace quire
