/*
 * Applies one settings record to a device context. The switch reads the record's parameters
 * through the reader and writes them into the context's mapping or its other fields. It returns
 * true for every function it owns, so the caller knows the record is taken. The point, colour and
 * most numeric records check the reader before storing anything, so a short one of those leaves
 * the context as it was.
 */
#include "platform/pictures/metafile/WmfStateRecords.h"

#include "bitmap/ByteReader.h"
#include "platform/pictures/metafile/WmfDeviceContext.h"
#include "platform/pictures/metafile/WmfFunction.h"

namespace quire {

bool WmfStateRecords::Apply(uint16_t function, ByteReader& reader, WmfDeviceContext& dc) {
    WmfMapping& mapping = dc.mapping;
    // Most records give y before x.
    auto point = [&reader]() {
        const int16_t y = reader.i16();
        const int16_t x = reader.i16();
        return QPointF(x, y);
    };
    switch (function) {
        case kWmfSetMapMode:
            mapping.setMode(reader.u16());
            return true;
        case kWmfSetWindowOrg: {
            const QPointF p = point();
            // For example, parameters y=100 and x=-50 set the window origin to (-50, 100).
            if (reader.ok()) mapping.setWindowOrigin(p);
            return true;
        }
        case kWmfSetWindowExt: {
            const QPointF p = point();
            if (reader.ok()) mapping.setWindowExtent(p);
            return true;
        }
        case kWmfSetViewportOrg: {
            const QPointF p = point();
            if (reader.ok()) mapping.setViewportOrigin(p);
            return true;
        }
        case kWmfSetViewportExt: {
            const QPointF p = point();
            if (reader.ok()) mapping.setViewportExtent(p);
            return true;
        }
        case kWmfOffsetWindowOrg: {
            const QPointF p = point();
            // An offset adds to the current origin rather than replacing it: (10, 20) offset by
            // x=5 and y=-5 becomes (15, 15).
            if (reader.ok()) mapping.setWindowOrigin(mapping.windowOrigin() + p);
            return true;
        }
        case kWmfOffsetViewportOrg: {
            const QPointF p = point();
            if (reader.ok()) mapping.setViewportOrigin(mapping.viewportOrigin() + p);
            return true;
        }
        case kWmfScaleWindowExt:
        case kWmfScaleViewportExt: {
            // The four words come in reverse order: y denominator, y numerator, x denominator, x
            // numerator.
            const int16_t yDenominator = reader.i16();
            const int16_t yNumerator = reader.i16();
            const int16_t xDenominator = reader.i16();
            const int16_t xNumerator = reader.i16();
            // A short record or a zero denominator leaves the extent unchanged instead of dividing
            // by zero. Numerators are not checked, so a zero numerator collapses that axis.
            if (!reader.ok() || xDenominator == 0 || yDenominator == 0) return true;
            const bool window = function == kWmfScaleWindowExt;
            const QPointF old = window ? mapping.windowExtent() : mapping.viewportExtent();
            // The work is done in floating point because the old extent is a QPointF. For example,
            // an extent of (1000, 500) scaled by x 3/2 and y 1/4 becomes (1500, 125).
            const QPointF scaled(old.x() * xNumerator / xDenominator,
                                 old.y() * yNumerator / yDenominator);
            // One case serves both scale records; the flag picks which extent is read and which
            // one is written back.
            window ? mapping.setWindowExtent(scaled) : mapping.setViewportExtent(scaled);
            return true;
        }
        case kWmfSetBkMode:
            // Any value other than the transparent constant counts as opaque.
            dc.backgroundMode = reader.u16() == WmfDeviceContext::kTransparent
                                    ? WmfDeviceContext::kTransparent
                                    : WmfDeviceContext::kOpaque;
            return true;
        case kWmfSetBkColor:
            // has(4) guards the whole 32-bit colour, so a record too short for it keeps the
            // previous colour.
            if (reader.has(4)) dc.backgroundColour = reader.u32();
            return true;
        case kWmfSetTextColor:
            if (reader.has(4)) dc.textColour = reader.u32();
            return true;
        case kWmfSetRop2:
            if (reader.has(2)) dc.rop2 = reader.u16();
            return true;
        case kWmfSetPolyFillMode:
            // Any value other than winding selects alternate filling.
            dc.polyFillMode = reader.u16() == WmfDeviceContext::kWinding
                                  ? WmfDeviceContext::kWinding
                                  : WmfDeviceContext::kAlternate;
            return true;
        case kWmfSetStretchBltMode:
            if (reader.has(2)) dc.stretchMode = reader.u16();
            return true;
        case kWmfSetTextAlign:
            if (reader.has(2)) dc.textAlign = reader.u16();
            return true;
        case kWmfSetTextCharExtra:
            // The value is read as signed, so a negative extra spacing is kept.
            if (reader.has(2)) dc.textCharExtra = reader.i16();
            return true;
        case kWmfMoveTo: {
            const QPointF p = point();
            if (reader.ok()) dc.position = p;
            return true;
        }
        // These records are claimed as handled so they are not treated as unknown, yet their
        // parameters are never read.
        case kWmfEscape:
        case kWmfRealizePalette:
        case kWmfSetRelAbs:
        case kWmfSetTextJustification:
        case kWmfSetMapperFlags:
        case kWmfSetLayout:
        case kWmfResizePalette:
        case kWmfAnimatePalette:
        case kWmfFloodFill:
        case kWmfExtFloodFill:
            return true;  // nothing to draw on a device without palettes or flood fills
        // Nothing is read on this path, so the reader is left where it was for whichever handler
        // the caller tries next.
        default:
            return false;
    }
}

}  // namespace quire
