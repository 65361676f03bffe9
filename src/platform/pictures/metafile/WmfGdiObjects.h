#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

namespace quire {

// The drawing objects a metafile creates, as plain values. A device context holds copies of
// the selected ones, so deleting an object from the table never pulls it from under a
// drawing that still uses it.

struct WmfPen {
    enum Style {
        kSolid = 0,
        kDash = 1,
        kDot = 2,
        kDashDot = 3,
        kDashDotDot = 4,
        kNull = 5,
        kInsideFrame = 6
    };
    int style = kSolid;   // low 4 bits of the pen style
    int endCap = 0;       // 0 round, 0x100 square, 0x200 flat
    int join = 0;         // 0 round, 0x1000 bevel, 0x2000 miter
    double width = 0;     // logical units along x; 0 = one device pixel
    uint32_t colour = 0;  // COLORREF
};

struct WmfBrush {
    enum Style { kSolid = 0, kNull = 1, kHatched = 2, kPattern = 3 };
    int style = kSolid;
    uint32_t colour = 0xFFFFFF;  // COLORREF; the line colour of a hatched brush
    int hatch = 0;               // HS_HORIZONTAL .. HS_DIAGCROSS
    QImage pattern;              // kPattern: the tile in device pixels
    // A monochrome device-dependent pattern takes its two colours from the device context
    // when drawn: set bits the background colour, clear bits the text colour.
    bool monochrome = false;
};

struct WmfFont {
    int height = 0;      // logical units; < 0 character height, > 0 cell height, 0 default
    int width = 0;       // average character width; 0 = the font's own
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;    // 0 = normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charset = 0;  // Windows character set of the text bytes
    uint8_t pitchAndFamily = 0;
    QString face;
};

struct WmfPalette {
    std::vector<QRgb> colours;
};

// A region in logical units.
struct WmfRegion {
    QRegion region;
};

using WmfGdiObject = std::variant<std::monostate, WmfPen, WmfBrush, WmfFont, WmfPalette, WmfRegion>;

}  // namespace quire
