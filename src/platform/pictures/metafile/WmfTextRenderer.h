#pragma once

#include <QFont>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace quire {

class WmfDeviceContext;

// One TEXTOUT or EXTTEXTOUT: text bytes in the selected font's character set, drawn at a
// logical reference point by the context's text alignment.
struct WmfTextRun {
    QPointF reference;  // logical; the current position is used instead under
                        // TA_UPDATECP
    std::span<const uint8_t> bytes;
    std::vector<int> advances;   // logical advance after each byte; empty = the font's
    uint16_t options = 0;        // ETO_OPAQUE (2), ETO_CLIPPED (4)
    std::optional<QRectF> rect;  // logical, for the two options
};

// Draws metafile text: the font's height in logical units becomes a pixel size (a negative
// height is the character height, a positive one the cell height), a width other than 0
// stretches the glyphs to it, the escapement turns the line (tenths of a degree counter-
// clockwise); an opaque background mode fills the text's cell with the background colour.
class WmfTextRenderer {
public:
    static void Draw(QPainter& painter, WmfDeviceContext& dc, const WmfTextRun& run);
    // The Qt font for the context's font at its current mapping; nothing when the text
    // would be under one device pixel high.
    static std::optional<QFont> MakeFont(const WmfDeviceContext& dc);

    // The work of drawing `characters` characters in the context's font, in the player's work
    // units: per character kUnitsPerCharacter for laying it out, and half the square of its
    // size in pixels (the em, widened by the stretch, up to the longer side of the target,
    // past which the target clips it) for filling it. Measured at the background's size, text
    // of 20 to 2000 pixels then spends the whole budget in about a second.
    static uint64_t Cost(const WmfDeviceContext& dc, size_t characters, double targetSide);

    static constexpr int kMaxPixelSize = 8000;
    static constexpr uint64_t kUnitsPerCharacter = 1024;
};

}  // namespace quire
