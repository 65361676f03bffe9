#include "platform/pictures/BitmapResampling.h"

#include <cstring>
#include <vector>

namespace quire {
namespace {

// Source index for each of `count` target positions over `length` source positions: the
// source pixel under the target pixel's centre, so shrinking drops evenly spread rows or
// columns and enlarging repeats them.
std::vector<int> NearestIndices(int start, int length, int count) {
    std::vector<int> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        indices[size_t(i)] = start + int((int64_t(2 * i + 1) * length) / (int64_t(2) * count));
    return indices;
}

}  // namespace

QImage ResampleNearest(const QImage& source, const QRect& sourceRect, int width, int height) {
    if (source.isNull() || width <= 0 || height <= 0) return QImage();
    const QRect rect = sourceRect & source.rect();
    if (rect.isEmpty()) return QImage();

    // Work on 32-bit pixels; the formats the loaders produce already are.
    QImage pixels = source;
    const QImage::Format format = source.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        pixels = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    // The whole bitmap at its own size maps every pixel onto itself (a background made for the
    // window, the usual case at start-up): the same pixels, shared until either is changed.
    if (rect == pixels.rect() && width == rect.width() && height == rect.height()) return pixels;
    QImage result(width, height, pixels.format());
    if (result.isNull()) return QImage();  // no memory for the target size

    const std::vector<int> columns = NearestIndices(rect.x(), rect.width(), width);
    const std::vector<int> rows = NearestIndices(rect.y(), rect.height(), height);
    const size_t rowBytes = size_t(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        if (y > 0 && rows[size_t(y)] == rows[size_t(y) - 1]) {
            std::memcpy(out, result.constScanLine(y - 1), rowBytes);  // a repeated row
            continue;
        }
        const QRgb* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(rows[size_t(y)]));
        for (int x = 0; x < width; ++x) out[x] = in[columns[size_t(x)]];
    }
    return result;
}

}  // namespace quire
