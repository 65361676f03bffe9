#pragma once

#include <QImage>
#include <QRectF>
#include <cstdint>

class QPainter;

namespace quire {

class WmfDeviceContext;

// One bitmap record (STRETCHDIB, DIBSTRETCHBLT, DIBBITBLT, BITBLT, STRETCHBLT, PATBLT):
// a source rectangle of a bitmap copied onto a logical destination rectangle through a
// ternary raster operation. Negative widths or heights mirror, as in GDI.
struct WmfBlit {
    QImage image;               // null for records without a bitmap (the brush is the source)
    QRectF source;              // image pixels, top-left origin; may be signed
    QRectF dest;                // logical x, y, width, height; may be signed
    uint32_t rop = 0x00CC0020;  // SRCCOPY
};

class WmfBitmapRenderer {
public:
    // rasterOps: whether the painter's engine can do Qt's raster operations; without them
    // the mixing operations fall back to a plain copy or fill.
    static void Draw(QPainter& painter, const WmfDeviceContext& dc, const WmfBlit& blit,
                     bool rasterOps);
};

}  // namespace quire
