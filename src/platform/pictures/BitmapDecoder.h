#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <span>

#include "bitmap/DibDecoder.h"
#include "runtime/Status.h"

namespace quire {

struct BitmapDecodeResult {
    QImage image;  // RGB32 (ARGB32 when the bitmap has an alpha channel); null on error
    Status status;
    // As in DibDecodeResult: RLE data that stopped early, rows stored top row first.
    bool partial = false;
    bool topDown = false;
};

// The bitmap decoder of the bitmap layer (DibDecoder, which owns every rule and check) with
// its pixels handed to Qt: the buffer becomes the image's memory, not a copy of it.
class BitmapDecoder {
public:
    static bool LooksLikeBitmapFile(std::span<const uint8_t> bytes) {
        return DibDecoder::LooksLikeBitmapFile(bytes);
    }
    static BitmapDecodeResult DecodeFile(std::span<const uint8_t> bytes);
    static BitmapDecodeResult DecodePackedDib(std::span<const uint8_t> bytes,
                                              DibColourUse colourUse = DibColourUse::kRgb,
                                              std::span<const QRgb> logicalPalette = {},
                                              uint64_t maxPixels = DibDecoder::kMaxPixels);

    // The buffer's pixels as a Qt image (ARGB32 when the picture uses its alpha, else RGB32);
    // a null image for an empty buffer.
    static QImage ToImage(PixelBuffer&& pixels);
};

}  // namespace quire
