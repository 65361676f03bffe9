#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/pictures/metafile/WmfGdiObjects.h"

namespace quire {

// Reads the parameters of the object-creating metafile records into drawing objects.
// Every read is bounds-checked; fields a short record lacks keep their defaults.
class WmfObjectDecoder {
public:
    static WmfPen Pen(std::span<const uint8_t> parameters);
    static WmfBrush Brush(std::span<const uint8_t> parameters);
    static WmfFont Font(std::span<const uint8_t> parameters);
    static WmfPalette Palette(std::span<const uint8_t> parameters);
    // Nothing when the region data is malformed. At most kMaxRegionRects rectangles are
    // taken, so a hostile region cannot make the union unbounded work.
    static std::optional<WmfRegion> Region(std::span<const uint8_t> parameters);
    // DIBCREATEPATTERNBRUSH: a packed bitmap tile of at most maxPixels. Nothing when the
    // bitmap does not decode.
    static std::optional<WmfBrush> DibPatternBrush(std::span<const uint8_t> parameters,
                                                   std::span<const QRgb> logicalPalette,
                                                   uint64_t maxPixels);
    // CREATEPATTERNBRUSH: a monochrome device-dependent tile (other depths have no colours
    // without the device they came from, and give nothing).
    static std::optional<WmfBrush> PatternBrush(std::span<const uint8_t> parameters);
    // A monochrome device-dependent bitmap (a Bitmap16: 10 bytes of header, rows top-down,
    // each padded to its stated byte width) whose bits start at bitsOffset (10 as BITBLT
    // and STRETCHBLT carry it), as a Format_Mono image whose two colours the caller sets.
    // Null for other depths, sizes past 4096 or bits that are not all present.
    static QImage MonochromeBitmap16(std::span<const uint8_t> bytes, size_t bitsOffset);

    static constexpr int kMaxRegionRects = 2000;
};

}  // namespace quire
