#pragma once

#include <QRectF>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/pictures/metafile/WmfDeviceContext.h"
#include "platform/pictures/metafile/WmfObjectTable.h"

class QPainter;
class QPainterPath;

namespace quire {

class ByteReader;
class WmfDocument;
struct WmfRecord;

// Plays a metafile's records onto a QPainter, the document's frame stretched to a target
// rectangle. Drawing is clipped to the target (and to whatever clip the painter had). The
// painter's own state is saved before and restored after.
//
// Records it does not know are skipped, escapes are ignored, and records too short for
// their parameters are skipped as a whole. Decoded bitmaps (pattern brushes and bitmap
// records together) may hold at most kDecodeBudgetPixels per play, so a small hostile file
// cannot make the player decode without end; past the budget, bitmaps are left out.
//
// Every other kind of work is paid from one budget of kWorkBudget units per play: a record
// costs one unit, a clip change the rectangles of the new clip, a region made (or made into a
// clip) the square of its rectangles, a region framed many times that, a path drawn its
// elements, text its characters times their area in pixels (WmfTextRenderer::Cost), and changing a
// palette a saved state shares the bytes of the copy that makes (so saved palettes hold at most
// that much). When the budget is spent the play ends there, with what was drawn so far: a well-made
// picture uses a small part of it, while a flood of clip or state records (hundreds of thousands of
// region selections, palettes copied per save) stops after a bounded time instead of holding the
// reader for minutes. A path's cost in elements does not cover its extent: a wide stroke reaching
// far past the picture is cut to the seen area before it is drawn (WmfStroke).
class WmfPlayer {
public:
    static constexpr uint64_t kDecodeBudgetPixels = uint64_t{1} << 27;
    static constexpr uint64_t kWorkBudget = uint64_t{1} << 25;
    static constexpr size_t kMaxSavedStates = 4096;
    // Units a region frame costs per square of its rectangles (the outline of their union).
    static constexpr uint64_t kFrameUnitsPerRectSquared = 16;

    WmfPlayer(const WmfDocument& document, QPainter& painter, const QRectF& target);
    // False when the work budget ran out before the last record: the picture is drawn only
    // in part.
    bool play();

private:
    void dispatch(uint16_t function, std::span<const uint8_t> parameters);
    bool playState(uint16_t function, ByteReader& reader);
    bool playObject(uint16_t function, std::span<const uint8_t> parameters);
    bool playShape(uint16_t function, ByteReader& reader);
    bool playClip(uint16_t function, ByteReader& reader);

    void saveState();
    void restoreState(int16_t level);
    void selectObject(uint16_t index);
    void addObject(WmfGdiObject object);
    void applyClip();
    void setClip(std::optional<QRegion> clip);
    QRegion deviceRegion(const QRectF& rect) const;

    void polygon(ByteReader& reader, bool closed);
    void polyPolygon(ByteReader& reader);
    void arcShape(uint16_t function, ByteReader& reader);
    void text(uint16_t function, ByteReader& reader);
    void bitmap(uint16_t function, ByteReader& reader);
    void region(uint16_t function, ByteReader& reader);
    // Fills (with the brush) and outlines (with the pen) a device path under the mix mode.
    void drawPath(const QPainterPath& path, bool fill, bool stroke);

    uint64_t takeBudget(uint64_t wanted);
    // Takes units from the work budget; false (and the budget emptied) when too few are left.
    bool spend(uint64_t units);

    const WmfDocument& document_;
    QPainter& painter_;
    QRectF target_;
    QRegion baseClip_;  // target and the painter's own clip, device coordinates
    WmfDeviceContext dc_;
    std::vector<WmfDeviceContext> saved_;
    WmfObjectTable objects_;
    uint64_t budgetLeft_ = kDecodeBudgetPixels;
    uint64_t workLeft_ = kWorkBudget;
    bool rasterOps_ = false;
};

}  // namespace quire
