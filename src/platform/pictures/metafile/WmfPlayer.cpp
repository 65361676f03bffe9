/*
 * Plays a parsed metafile onto a QPainter. play() builds the transform from the document's frame
 * to the target rectangle, the starting device context and the base clip. It then passes each
 * record to dispatch(), which tries the state, object, clip and shape handlers in turn until one
 * claims the function number. Each handler reads through a ByteReader and does nothing more when
 * the record is short. workLeft_ is charged for records, path elements, region unions, clip
 * changes and text, and play stops once it runs out. budgetLeft_ caps decoded bitmap pixels across
 * the whole play. SaveDC pushes a copy of the device context onto saved_, and RestoreDC brings one
 * back and reapplies its clip.
 */
#include "platform/pictures/metafile/WmfPlayer.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "bitmap/ByteReader.h"
#include "platform/pictures/BitmapDecoder.h"
#include "platform/pictures/metafile/WmfBitmapRenderer.h"
#include "platform/pictures/metafile/WmfDocument.h"
#include "platform/pictures/metafile/WmfFunction.h"
#include "platform/pictures/metafile/WmfObjectDecoder.h"
#include "platform/pictures/metafile/WmfRasterOps.h"
#include "platform/pictures/metafile/WmfStateRecords.h"
#include "platform/pictures/metafile/WmfStroke.h"
#include "platform/pictures/metafile/WmfTextRenderer.h"

namespace quire {
namespace {

// Windows binary raster operation numbers for R2_BLACK, R2_NOP and R2_WHITE, compared against
// dc_.rop2.
constexpr int kRop2Black = 1;
constexpr int kRop2Nop = 11;
constexpr int kRop2White = 16;

// Logical points of a poly record: count pairs of 16-bit x, y. A count larger than the
// record holds is cut to what is there.
QPolygonF ReadPoints(ByteReader& reader, int count, const WmfDeviceContext& dc) {
    QPolygonF points;
    // Each point takes 4 bytes. For example, a count of 100 with 40 bytes left reads 10 points,
    // and a negative count reads none.
    const size_t available = reader.remaining() / 4;
    const size_t n = count < 0 ? 0 : std::min<size_t>(size_t(count), available);
    points.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i) {
        const int16_t x = reader.i16();
        const int16_t y = reader.i16();
        points.append(dc.toDevice(x, y));
    }
    return points;
}

// The parametric angle (degrees) at which a ray from the ellipse's centre through a device
// point meets the ellipse: GDI's arcs end where the radial lines cross the curve.
double EllipseAngle(const QRectF& box, QPointF point) {
    const QPointF centre = box.center();
    // Dividing by the half-axes turns the ellipse into a unit circle. dy is negated because device
    // y grows downwards, while the returned angle runs counter-clockwise on screen. For example, a
    // point straight above the centre gives atan2(1, 0), which is 90 degrees.
    const double dx = (point.x() - centre.x()) / (box.width() / 2);
    const double dy = (point.y() - centre.y()) / (box.height() / 2);
    return std::atan2(-dy, dx) * 180.0 / M_PI;
}

}  // namespace

WmfPlayer::WmfPlayer(const WmfDocument& document, QPainter& painter, const QRectF& target)
    : document_(document), painter_(painter), target_(target), objects_(document.objectCount()) {}

bool WmfPlayer::play() {
    // An empty target or an inactive painter draws nothing. This returns true, because the work
    // budget was not the reason.
    if (!(target_.width() > 0 && target_.height() > 0) || !painter_.isActive()) return true;
    painter_.save();
    // Raster-op compositing is used only when the paint engine reports that it supports it;
    // drawPath and the bitmap renderer read this flag.
    rasterOps_ = painter_.paintEngine() != nullptr &&
                 painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    const QPointF origin = document_.frameOrigin();
    const QPointF extent = document_.frameExtent();
    // Frame to target. For example, frame origin (0, 0) with extent (1000, 500) on a 200 by 100
    // target at (10, 20) gives sx = 0.2, so reference x 500 lands at device x 110. A negative
    // extent gives a negative scale, which mirrors the picture.
    const double sx = target_.width() / extent.x();
    const double sy = target_.height() / extent.y();
    const QTransform referenceToDevice(sx, 0, 0, sy, target_.left() - origin.x() * sx,
                                       target_.top() - origin.y() * sy);
    // A placeable metafile starts with window and viewport both equal to its frame. A plain one
    // starts from the default mapping until its records set a window and viewport.
    const WmfMapping mapping = document_.placeable()
                                   ? WmfMapping(origin, extent, document_.referencePerInch())
                                   : WmfMapping();
    dc_ = WmfDeviceContext(mapping, referenceToDevice);
    // baseClip_ is the target intersected with any clip the caller already set. Every later clip
    // is intersected with it, so nothing draws outside either.
    baseClip_ = QRegion(target_.toAlignedRect());
    if (painter_.hasClipping()) baseClip_ &= painter_.clipRegion();
    painter_.setClipRegion(baseClip_);
    // Fills are not antialiased: metafiles build shadings from many abutting polygons, and
    // blended edges would show every seam between them. Outlines are (see drawPath).
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);

    for (const WmfRecord& record : document_.records()) {
        // Each record costs one unit. Once spend fails, no further records are played.
        if (!spend(1)) break;
        dispatch(record.function, document_.parameters(record));
    }
    // Restoring the painter brings back the clip, composition mode and render hints that the play
    // changed.
    painter_.restore();
    // spend sets workLeft_ to zero when it refuses, so zero here means the play was cut short.
    return workLeft_ > 0;
}

void WmfPlayer::dispatch(uint16_t function, std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    if (playState(function, reader)) return;
    // Each handler starts again from the first parameter byte, so anything an earlier handler read
    // cannot shift the next handler's fields.
    reader = ByteReader(parameters);
    if (playObject(function, parameters)) return;
    if (playClip(function, reader)) return;
    reader = ByteReader(parameters);
    playShape(function, reader);
}

bool WmfPlayer::playState(uint16_t function, ByteReader& reader) {
    switch (function) {
        case kWmfSaveDc:
            saveState();
            return true;
        case kWmfRestoreDc:
            // RestoreDC needs its 2-byte level; a shorter record is claimed but changes nothing.
            if (reader.has(2)) restoreState(reader.i16());
            return true;
        default:
            return WmfStateRecords::Apply(function, reader, dc_);
    }
}

bool WmfPlayer::playObject(uint16_t function, std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    switch (function) {
        case kWmfCreatePenIndirect:
            addObject(WmfObjectDecoder::Pen(parameters));
            return true;
        case kWmfCreateBrushIndirect:
            addObject(WmfObjectDecoder::Brush(parameters));
            return true;
        case kWmfCreateFontIndirect:
            addObject(WmfObjectDecoder::Font(parameters));
            return true;
        case kWmfCreatePalette:
            addObject(WmfObjectDecoder::Palette(parameters));
            return true;
        case kWmfCreateRegion: {
            // Made rectangle by rectangle, each union costing up to the rectangles so far; the
            // count is bounded by what the record can hold (4 bytes a rectangle at the least).
            const uint64_t rects =
                std::min<uint64_t>(parameters.size() / 4, WmfObjectDecoder::kMaxRegionRects);
            if (!spend(rects * rects / 8)) return true;
            auto region = WmfObjectDecoder::Region(parameters);
            // A region that fails to decode still takes a slot, as an empty object, so later
            // indices match the metafile's numbering.
            addObject(region ? WmfGdiObject(*region) : WmfGdiObject());
            return true;
        }
        case kWmfDibCreatePatternBrush: {
            auto brush =
                WmfObjectDecoder::DibPatternBrush(parameters, dc_.palette.entries(), budgetLeft_);
            if (brush) takeBudget(uint64_t(brush->pattern.width()) * brush->pattern.height());
            addObject(brush ? WmfGdiObject(*brush) : WmfGdiObject());
            return true;
        }
        case kWmfCreatePatternBrush: {
            auto brush = WmfObjectDecoder::PatternBrush(parameters);
            addObject(brush ? WmfGdiObject(*brush) : WmfGdiObject());
            return true;
        }
        case kWmfSelectObject:
        case kWmfSelectPalette:
            // SelectPalette goes through the same path as SelectObject; selectObject picks the
            // device-context field by the stored object's type.
            if (reader.has(2)) selectObject(reader.u16());
            return true;
        case kWmfDeleteObject:
            // The device context holds copies of the selected objects, so deleting an object does
            // not change what is currently drawn.
            if (reader.has(2)) objects_.remove(reader.u16());
            return true;
        case kWmfSetPalEntries: {
            // Changes entries of the selected palette in place.
            const uint16_t start = reader.u16();
            const uint16_t count = reader.u16();
            // Changing entries a saved state shares copies them: that copy is work too.
            auto& colours = dc_.palette.colours;
            // colours is implicitly shared. If a saved state still shares it, the writes below
            // copy it first, so each entry's 4 bytes are charged. For example, 256 entries cost
            // 1024 units.
            if (!colours.isDetached() && !spend(uint64_t(colours.size()) * sizeof(QRgb)))
                return true;
            for (uint32_t i = 0; i < count && reader.has(4); ++i) {
                const uint8_t red = reader.u8(), green = reader.u8(), blue = reader.u8();
                reader.u8();
                // Entries past the palette's end are ignored. For example, start 250 with count 10
                // on a 256-entry palette sets six entries. start + i is computed in 32 bits, so it
                // cannot wrap.
                if (qsizetype(start + i) < colours.size())
                    colours[start + i] = qRgb(red, green, blue);
            }
            return true;
        }
        default:
            return false;
    }
}

void WmfPlayer::addObject(WmfGdiObject object) { objects_.add(std::move(object)); }

void WmfPlayer::selectObject(uint16_t index) {
    const WmfGdiObject* object = objects_.find(index);
    if (object == nullptr) return;
    // Exactly one of these matches the stored type; an empty object matches none and changes
    // nothing.
    if (auto pen = std::get_if<WmfPen>(object)) dc_.pen = *pen;
    if (auto brush = std::get_if<WmfBrush>(object)) dc_.brush = *brush;
    if (auto font = std::get_if<WmfFont>(object)) dc_.font = *font;
    if (auto palette = std::get_if<WmfPalette>(object)) dc_.palette = *palette;
    if (auto region = std::get_if<WmfRegion>(object)) {
        // Made rectangle by rectangle: each union costs about the rectangles so far.
        if (!spend(uint64_t(region->region.rectCount()) * uint64_t(region->region.rectCount())))
            return;
        QRegion device;
        for (const QRect& rect : region->region)
            device += deviceRegion(
                dc_.toDevice(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1));
        setClip(device);
    }
}

void WmfPlayer::saveState() {
    // The copy shares the palette, brush pattern, font face and clip with the current state.
    if (saved_.size() < kMaxSavedStates) saved_.push_back(dc_);
}

void WmfPlayer::restoreState(int16_t level) {
    // Negative: that many levels back; positive: the state the level-th save stored.
    size_t keep;
    // For example, with 3 states saved, level -1 restores saved_[2] and keeps 2 states. Level 1
    // restores saved_[0] and empties the stack. Level 0, or a level deeper than the stack, is
    // ignored.
    if (level < 0) {
        if (size_t(-int(level)) > saved_.size()) return;
        keep = saved_.size() - size_t(-int(level));
    } else if (level > 0) {
        if (size_t(level) > saved_.size()) return;
        keep = size_t(level) - 1;
    } else {
        return;
    }
    dc_ = saved_[keep];
    saved_.resize(keep);
    // The restored state may carry a different clip, so the painter's clip is set again from it.
    applyClip();
}

QRegion WmfPlayer::deviceRegion(const QRectF& rect) const {
    // Device rectangles are bounded by the target region first, so the rounding to whole
    // device units cannot overflow however far the logical rectangle reaches.
    const QRectF bounded = rect & QRectF(baseClip_.boundingRect()).adjusted(-1, -1, 1, 1);
    if (bounded.isEmpty()) return QRegion();
    // The corners are rounded, and one is taken off because QRect's bottom-right is inclusive. For
    // example, (10.4, 20.6)-(30.5, 40.2) becomes corners (10, 21) and (31, 40), and the region
    // ends at (30, 39).
    const QPoint topLeft(int(std::lround(bounded.left())), int(std::lround(bounded.top())));
    const QPoint bottomRight(int(std::lround(bounded.right())), int(std::lround(bounded.bottom())));
    return QRegion(QRect(topLeft, bottomRight - QPoint(1, 1)));
}

void WmfPlayer::setClip(std::optional<QRegion> clip) {
    // Every clip change costs the painter work in proportion to the region's rectangles.
    if (clip && !spend(uint64_t(clip->rectCount()))) return;
    dc_.clip = std::move(clip);
    applyClip();
}

void WmfPlayer::applyClip() {
    // dc_.clip is already in device units, and it is always narrowed by the target's base clip.
    painter_.setClipRegion(dc_.clip ? (baseClip_ & *dc_.clip) : baseClip_);
}

bool WmfPlayer::playClip(uint16_t function, ByteReader& reader) {
    switch (function) {
        case kWmfIntersectClipRect:
        case kWmfExcludeClipRect: {
            // The record stores the rectangle bottom first and left last.
            const int16_t bottom = reader.i16();
            const int16_t right = reader.i16();
            const int16_t top = reader.i16();
            const int16_t left = reader.i16();
            if (!reader.ok()) return true;
            const QRegion rect = deviceRegion(dc_.toDevice(left, top, right, bottom));
            // With no clip set yet, both operations start from the base clip, so an exclude cuts a
            // hole out of the whole target.
            const QRegion current = dc_.clip ? *dc_.clip : baseClip_;
            setClip(function == kWmfIntersectClipRect ? current & rect : current - rect);
            return true;
        }
        case kWmfOffsetClipRgn: {
            const int16_t y = reader.i16();
            const int16_t x = reader.i16();
            if (!reader.ok() || !dc_.clip) return true;
            // The difference of two mapped points is the device offset without the origin. It is
            // clamped to plus or minus 1e6 before rounding to int.
            const QPointF delta = dc_.toDevice(x, y) - dc_.toDevice(0, 0);
            QRegion moved = *dc_.clip;
            moved.translate(int(std::lround(std::clamp(delta.x(), -1e6, 1e6))),
                            int(std::lround(std::clamp(delta.y(), -1e6, 1e6))));
            setClip(moved);
            return true;
        }
        case kWmfSelectClipRegion: {
            const WmfGdiObject* object = reader.has(2) ? objects_.find(reader.u16()) : nullptr;
            // Only a region object becomes the clip, through selectObject, which maps it to device
            // units. A missing index, or a non-region index, removes the clip.
            if (object != nullptr && std::holds_alternative<WmfRegion>(*object))
                selectObject(reader.u16At(0));
            else
                setClip(std::nullopt);  // no region: the clip is removed
            return true;
        }
        default:
            return false;
    }
}

bool WmfPlayer::spend(uint64_t units) {
    // An overspend leaves workLeft_ at zero, so every later spend fails and play() stops at the
    // next record.
    if (units > workLeft_) {
        workLeft_ = 0;
        return false;
    }
    workLeft_ -= units;
    return true;
}

uint64_t WmfPlayer::takeBudget(uint64_t wanted) {
    // Gives as much as is left. For example, asking for 5000 with 3000 left returns 3000 and
    // leaves 0.
    const uint64_t taken = std::min(wanted, budgetLeft_);
    budgetLeft_ -= taken;
    return taken;
}

}  // namespace quire

namespace quire {

// Draws the figure records. Each case reads the record's fields last-argument first, maps them to
// device units through dc_, and hands the path to drawPath or to a renderer.
bool WmfPlayer::playShape(uint16_t function, ByteReader& reader) {
    switch (function) {
        case kWmfLineTo: {
            const int16_t y = reader.i16();
            const int16_t x = reader.i16();
            if (!reader.ok()) return true;
            // The current position is kept in logical units, so it is mapped now and then moved to
            // the line's end after drawing.
            QPainterPath path(dc_.toDevice(dc_.position));
            path.lineTo(dc_.toDevice(x, y));
            drawPath(path, false, true);
            dc_.position = QPointF(x, y);
            return true;
        }
        case kWmfPolygon:
        case kWmfPolyline:
            polygon(reader, function == kWmfPolygon);
            return true;
        case kWmfPolyPolygon:
            polyPolygon(reader);
            return true;
        case kWmfRectangle:
        case kWmfEllipse:
        case kWmfRoundRect: {
            // The declarations run in order, so RoundRect's corner height and width are read
            // before the box.
            const int16_t cornerHeight = function == kWmfRoundRect ? reader.i16() : 0;
            const int16_t cornerWidth = function == kWmfRoundRect ? reader.i16() : 0;
            const int16_t bottom = reader.i16();
            const int16_t right = reader.i16();
            const int16_t top = reader.i16();
            const int16_t left = reader.i16();
            if (!reader.ok()) return true;
            QRectF box = dc_.toDevice(left, top, right, bottom);
            if (dc_.pen.style == WmfPen::kInsideFrame) {
                // The outline stays inside the figure: the figure shrinks by half the pen.
                const double half = dc_.qtPen().widthF() / 2;
                box.adjust(half, half, -half, -half);
            }
            QPainterPath path;
            if (function == kWmfRectangle)
                path.addRect(box);
            else if (function == kWmfEllipse)
                path.addEllipse(box);
            else
                path.addRoundedRect(box, dc_.deviceLengthX(cornerWidth) / 2,
                                    dc_.deviceLengthY(cornerHeight) / 2);
            drawPath(path, true, true);
            return true;
        }
        case kWmfArc:
        case kWmfPie:
        case kWmfChord:
            arcShape(function, reader);
            return true;
        case kWmfSetPixel: {
            const uint32_t colour = reader.u32();
            const int16_t y = reader.i16();
            const int16_t x = reader.i16();
            if (reader.ok())
                painter_.fillRect(QRectF(dc_.toDevice(x, y), QSizeF(1, 1)), dc_.colour(colour));
            return true;
        }
        case kWmfTextOut:
        case kWmfExtTextOut:
            text(function, reader);
            return true;
        case kWmfStretchDib:
        case kWmfSetDibToDev:
        case kWmfDibStretchBlt:
        case kWmfDibBitBlt:
        case kWmfBitBlt:
        case kWmfStretchBlt:
        case kWmfPatBlt:
            bitmap(function, reader);
            return true;
        case kWmfFillRegion:
        case kWmfPaintRegion:
        case kWmfFrameRegion:
        case kWmfInvertRegion:
            region(function, reader);
            return true;
        default:
            return false;  // unknown records are skipped
    }
}

void WmfPlayer::polygon(ByteReader& reader, bool closed) {
    const int16_t count = reader.i16();
    const QPolygonF points = ReadPoints(reader, count, dc_);
    // Fewer than two points give nothing to draw.
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(points);
    if (closed) path.closeSubpath();
    path.setFillRule(dc_.polyFillMode == WmfDeviceContext::kWinding ? Qt::WindingFill
                                                                    : Qt::OddEvenFill);
    drawPath(path, closed, true);
}

void WmfPlayer::polyPolygon(ByteReader& reader) {
    const uint16_t polygons = reader.u16();
    // The whole array of point counts must be present before any polygon is read.
    if (!reader.has(size_t(polygons) * 2)) return;
    std::vector<uint16_t> counts(polygons);
    for (auto& count : counts) count = reader.u16();
    QPainterPath path;
    for (const uint16_t count : counts) {
        const QPolygonF points = ReadPoints(reader, count, dc_);
        // The first polygon with no points ends the list; the polygons before it are still drawn.
        if (points.isEmpty()) break;
        path.addPolygon(points);
        path.closeSubpath();
    }
    path.setFillRule(dc_.polyFillMode == WmfDeviceContext::kWinding ? Qt::WindingFill
                                                                    : Qt::OddEvenFill);
    drawPath(path, true, true);
}

void WmfPlayer::arcShape(uint16_t function, ByteReader& reader) {
    const int16_t yEnd = reader.i16();
    const int16_t xEnd = reader.i16();
    const int16_t yStart = reader.i16();
    const int16_t xStart = reader.i16();
    const int16_t bottom = reader.i16();
    const int16_t right = reader.i16();
    const int16_t top = reader.i16();
    const int16_t left = reader.i16();
    if (!reader.ok()) return;
    const QRectF box = dc_.toDevice(left, top, right, bottom);
    // A box with no positive width or height draws nothing, and it would also divide by zero in
    // EllipseAngle.
    if (!(box.width() > 0 && box.height() > 0)) return;
    // GDI draws counter-clockwise (on the screen) from the start ray to the end ray; the
    // same two rays make a full ellipse.
    const double from = EllipseAngle(box, dc_.toDevice(xStart, yStart));
    const double to = EllipseAngle(box, dc_.toDevice(xEnd, yEnd));
    // For example, from 350 to 10 gives (10 - 350 + 720) mod 360, which is a sweep of 20. Equal
    // angles give 0, which becomes a full 360.
    double sweep = std::fmod(to - from + 720.0, 360.0);
    if (sweep <= 0 || !std::isfinite(sweep)) sweep = 360;
    QPainterPath path;
    // A pie joins the arc's ends to the centre, and a chord joins them to each other. A plain arc
    // stays open and is stroked only.
    if (function == kWmfPie) {
        path.moveTo(box.center());
        path.arcTo(box, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (function == kWmfChord) path.closeSubpath();
    }
    drawPath(path, function != kWmfArc, true);
}

void WmfPlayer::drawPath(const QPainterPath& path, bool fill, bool stroke) {
    // The path is charged per element before the raster-op checks, so a NOP draw still costs work.
    if (!spend(uint64_t(path.elementCount()))) return;
    if (dc_.rop2 == kRop2Nop) return;
    std::optional<QColor> forced;
    if (dc_.rop2 == kRop2Black) forced = QColor(Qt::black);
    if (dc_.rop2 == kRop2White) forced = QColor(Qt::white);
    const auto mode = WmfRasterOps::ForRop2(dc_.rop2);
    // Mixing happens only when the raster op has a composition mode and the engine supports raster
    // ops; otherwise the path draws normally.
    const bool mixing = mode && rasterOps_;
    if (mixing) painter_.setCompositionMode(*mode);
    if (fill) {
        QBrush brush = dc_.qtBrush();
        if (brush.style() != Qt::NoBrush) {
            if (forced)
                brush = QBrush(*forced);
            else if (dc_.brush.style == WmfBrush::kHatched && dc_.opaqueBackground())
                painter_.fillPath(path, dc_.colour(dc_.backgroundColour));
            painter_.fillPath(path, brush);
        }
    }
    if (stroke) {
        QPen pen = dc_.qtPen();
        if (pen.style() != Qt::NoPen) {
            // Smooth outlines, except when mixing: a blended edge pixel mixed twice is wrong.
            painter_.setRenderHint(QPainter::Antialiasing, !mixing);
            if (forced) pen.setColor(*forced);
            if (pen.style() != Qt::SolidLine && dc_.opaqueBackground() && !forced) {
                // Gaps of a styled line are filled with the background colour.
                QPen gaps = pen;
                gaps.setStyle(Qt::SolidLine);
                gaps.setColor(dc_.colour(dc_.backgroundColour));
                WmfStroke::Draw(painter_, path, gaps);
            }
            WmfStroke::Draw(painter_, path, pen);
            // Antialiasing is turned off again, so later fills stay aliased.
            painter_.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    // Mixing is undone after each path, so a later record draws with the normal composition mode.
    if (mixing) painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void WmfPlayer::text(uint16_t function, ByteReader& reader) {
    WmfTextRun run;
    if (function == kWmfTextOut) {
        const int16_t count = reader.i16();
        if (count <= 0) return;
        run.bytes = reader.bytes(size_t(count));
        // Strings are padded to an even length. For example, 5 bytes are followed by 1 pad byte.
        reader.skip(size_t(count) & 1);
        const int16_t y = reader.i16();
        const int16_t x = reader.i16();
        if (!reader.ok()) return;
        run.reference = QPointF(x, y);
    } else {
        const int16_t y = reader.i16();
        const int16_t x = reader.i16();
        const int16_t count = reader.i16();
        run.options = reader.u16();
        run.reference = QPointF(x, y);
        // The options word is always read, but the rectangle is read only when one of these two
        // bits is set, which moves the string's offset.
        if (run.options & 0x0006) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
            const int16_t left = reader.i16();
            const int16_t top = reader.i16();
            const int16_t right = reader.i16();
            const int16_t bottom = reader.i16();
            run.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
        if (!reader.ok() || count < 0) return;
        run.bytes = reader.bytes(size_t(count));
        if (!reader.ok()) return;
        reader.skip(size_t(count) & 1);
        // Advances are read up to the character count, or up to the end of the record; there may
        // be fewer, or none.
        while (reader.has(2) && run.advances.size() < size_t(count))
            run.advances.push_back(reader.i16());
    }
    const double targetSide = std::max(target_.width(), target_.height());
    // The charge depends on the number of text bytes and the larger side of the target.
    if (!spend(WmfTextRenderer::Cost(dc_, run.bytes.size(), targetSide))) return;
    WmfTextRenderer::Draw(painter_, dc_, run);
}

void WmfPlayer::bitmap(uint16_t function, ByteReader& reader) {
    // Without a bitmap the records have exactly the parameter words their function number's
    // high byte names, one of them reserved.
    const bool bare = reader.size() == size_t(function >> 8) * 2;
    WmfBlit blit;
    if (function == kWmfSetDibToDev) {
        // SetDIBToDev starts with its colour use instead of a raster op; the case below reads it
        // again from offset 0.
        reader.u16();  // colour use is read again below
    } else {
        blit.rop = reader.u32();
    }
    int16_t srcHeight = 0, srcWidth = 0, ySrc = 0, xSrc = 0, height = 0, width = 0;
    uint16_t colourUse = 0;
    switch (function) {
        case kWmfStretchDib:
            colourUse = reader.u16();
            srcHeight = reader.i16(), srcWidth = reader.i16();
            ySrc = reader.i16(), xSrc = reader.i16();
            height = reader.i16(), width = reader.i16();
            break;
        case kWmfSetDibToDev:
            colourUse = reader.u16At(0);
            reader.skip(4);  // scan count, first scan
            ySrc = reader.i16(), xSrc = reader.i16();
            srcHeight = height = reader.i16(), srcWidth = width = reader.i16();
            break;
        case kWmfDibStretchBlt:
        case kWmfStretchBlt:
            srcHeight = reader.i16(), srcWidth = reader.i16();
            ySrc = reader.i16(), xSrc = reader.i16();
            // A bare record has a reserved word before the destination size; a record with a
            // bitmap does not.
            if (bare) reader.skip(2);
            height = reader.i16(), width = reader.i16();
            break;
        case kWmfDibBitBlt:
        case kWmfBitBlt:
            ySrc = reader.i16(), xSrc = reader.i16();
            if (bare) reader.skip(2);
            srcHeight = height = reader.i16(), srcWidth = width = reader.i16();
            break;
        case kWmfPatBlt:
            height = reader.i16(), width = reader.i16();
            break;
    }
    const int16_t yDest = reader.i16();
    const int16_t xDest = reader.i16();
    if (!reader.ok()) return;
    // The destination is in logical units, and the source is in bitmap pixels.
    blit.dest = QRectF(xDest, yDest, width, height);
    blit.source = QRectF(xSrc, ySrc, srcWidth, srcHeight);

    // PatBlt and bare blits reach the renderer with no image.
    if (!bare && function != kWmfPatBlt) {
        const auto data = reader.bytes(reader.remaining());
        if (function == kWmfBitBlt || function == kWmfStretchBlt) {
            // BitBlt and StretchBlt carry a one-bit Bitmap16 whose bits start 10 bytes in. Any
            // other bitmap fails here and the record draws nothing.
            blit.image = WmfObjectDecoder::MonochromeBitmap16(data, 10);
            if (blit.image.isNull()) return;
            // A monochrome source takes the text colour for 0 bits, background for 1 bits.
            blit.image.setColorTable(
                {dc_.colour(dc_.textColour).rgb(), dc_.colour(dc_.backgroundColour).rgb()});
        } else {
            const DibColourUse use =
                colourUse == 1 ? DibColourUse::kPaletteIndices : DibColourUse::kRgb;
            BitmapDecodeResult decoded =
                BitmapDecoder::DecodePackedDib(data, use, dc_.palette.entries(), budgetLeft_);
            if (!decoded.status.ok()) return;
            takeBudget(uint64_t(decoded.image.width()) * uint64_t(decoded.image.height()));
            blit.image = std::move(decoded.image);
            // These two count source rows from the bottom of a bottom-up bitmap.
            if ((function == kWmfStretchDib || function == kWmfSetDibToDev) && !decoded.topDown)
                blit.source =
                    QRectF(xSrc, blit.image.height() - ySrc - srcHeight, srcWidth, srcHeight);
        }
    }
    WmfBitmapRenderer::Draw(painter_, dc_, blit, rasterOps_);
}

void WmfPlayer::region(uint16_t function, ByteReader& reader) {
    const WmfGdiObject* object = objects_.find(reader.u16());
    if (object == nullptr || !std::holds_alternative<WmfRegion>(*object)) return;
    const QRegion& region = std::get<WmfRegion>(*object).region;
    const uint64_t rects = uint64_t(region.rectCount());
    // A region's rectangles never overlap, so filling them one by one covers the region once.
    // Only a frame needs the outline of their union, which costs about the square of the
    // rectangles, many times over (a frame of 2000 took seconds).
    const bool frame = function == kWmfFrameRegion;
    // A fill is charged 4 units per rectangle, while a frame is charged the square of the
    // rectangle count times kFrameUnitsPerRectSquared.
    if (!spend(frame ? rects * rects * kFrameUnitsPerRectSquared : rects * 4)) return;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRect& rect : region)
        path.addRect(dc_.toDevice(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1));
    // simplified() merges the rectangles into one outline, so the frame traces the union's edge
    // and not each rectangle's edges.
    if (frame) path = path.simplified();
    // The brush, pen and raster op are changed only for this record; dc_ is restored afterwards. A
    // missing brush returns before anything has changed.
    const WmfDeviceContext saved = dc_;
    if (function == kWmfFillRegion || function == kWmfFrameRegion) {
        const WmfGdiObject* brush = objects_.find(reader.u16());
        if (brush == nullptr || !std::holds_alternative<WmfBrush>(*brush)) return;
        dc_.brush = std::get<WmfBrush>(*brush);
    }
    if (function == kWmfFrameRegion) {
        // The frame is drawn with the brush's colour, one pixel wide.
        dc_.pen = WmfPen{WmfPen::kSolid, 0, 0, 0, dc_.brush.colour};
        drawPath(path, false, true);
    } else if (function == kWmfInvertRegion) {
        // The region is filled with raster op 6 and the default brush, and no outline is drawn.
        dc_.rop2 = 6;  // R2_NOT
        dc_.brush = WmfBrush{};
        drawPath(path, true, false);
    } else {
        // PaintRegion fills with the currently selected brush.
        drawPath(path, true, false);
    }
    dc_ = saved;
}

}  // namespace quire
