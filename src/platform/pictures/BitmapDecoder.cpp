#include "platform/pictures/BitmapDecoder.h"

#include <utility>

namespace quire {
namespace {

// QRgb and the bitmap layer's Argb are the same word, so a palette passes through as it is.
static_assert(sizeof(QRgb) == sizeof(Argb));

BitmapDecodeResult FromDib(DibDecodeResult&& decoded) {
    BitmapDecodeResult result;
    result.status = std::move(decoded.status);
    result.partial = decoded.partial;
    result.topDown = decoded.topDown;
    result.image = BitmapDecoder::ToImage(std::move(decoded.pixels));
    return result;
}

}  // namespace

QImage BitmapDecoder::ToImage(PixelBuffer&& pixels) {
    if (pixels.empty()) return QImage();
    const QImage::Format format = pixels.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // The image keeps the buffer alive and frees it with itself (or with its last copy).
    auto* owned = new PixelBuffer(std::move(pixels));
    return QImage(
        reinterpret_cast<uchar*>(owned->pixels().data()), owned->width(), owned->height(),
        qsizetype(owned->width()) * 4, format,
        [](void* buffer) { delete static_cast<PixelBuffer*>(buffer); }, owned);
}

BitmapDecodeResult BitmapDecoder::DecodeFile(std::span<const uint8_t> bytes) {
    return FromDib(DibDecoder::DecodeFile(bytes));
}

BitmapDecodeResult BitmapDecoder::DecodePackedDib(std::span<const uint8_t> bytes,
                                                  DibColourUse colourUse,
                                                  std::span<const QRgb> logicalPalette,
                                                  uint64_t maxPixels) {
    const std::span<const Argb> palette(reinterpret_cast<const Argb*>(logicalPalette.data()),
                                        logicalPalette.size());
    return FromDib(DibDecoder::DecodePackedDib(bytes, colourUse, palette, maxPixels));
}

}  // namespace quire
