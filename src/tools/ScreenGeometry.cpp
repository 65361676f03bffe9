#include "tools/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace quire {

PictureFrame ChapterPictureFrame(int imageWidth, int clientWidth) {
    const Rect image{CentredLeft(clientWidth, imageWidth), kPictureTop, imageWidth, kPictureHeight};
    return {image, Rect{image.left - 3, image.top - 3, image.width + 6, image.height + 6}};
}

std::optional<double> FittingScale(DeviceSize available, FrameExtents frame, double scale,
                                   int clientWidth, int clientHeight) {
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    // Whole device pixels: a window that needs a fraction of a pixel more than the screen has
    // does not fit.
    const auto fits = [&](double s) {
        return std::ceil(clientWidth * s) + frameWidth <= available.width &&
               std::ceil(clientHeight * s) + frameHeight <= available.height;
    };
    if (fits(scale)) return std::nullopt;
    double fitted = std::min(double(available.width - frameWidth) / clientWidth,
                             double(available.height - frameHeight) / clientHeight);
    // Rounding in the window system may add a pixel: step down until the whole pixels fit.
    while (fitted > 0.1 && !fits(fitted)) fitted -= 1.0 / 1024;
    return std::max(fitted, 0.1);
}

}  // namespace quire
