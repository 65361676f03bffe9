/*
 * Holds a metafile's current drawing state and turns it into Qt terms. Points go from logical
 * through the WmfMapping to reference coordinates, then through a fixed transform to device
 * coordinates. Pen, brush and COLORREF values become QPen, QBrush and QColor on each call, so a
 * later change to the palette or text colour affects the next pen or brush that is built.
 */
#include "platform/pictures/metafile/WmfDeviceContext.h"

#include <QVector>
#include <cmath>

namespace quire {
namespace {

// Dash patterns of GDI's cosmetic pens, in pen widths (GDI draws styled lines only one
// pixel wide; wider styled pens are solid).
QVector<qreal> DashPattern(int style) {
    switch (style) {
        case WmfPen::kDash:
            // Lengths are multiples of the pen width; for example, a one-pixel dash pen draws 18
            // on and 6 off.
            return {18, 6};
        case WmfPen::kDot:
            return {3, 3};
        case WmfPen::kDashDot:
            return {9, 6, 3, 6};
        case WmfPen::kDashDotDot:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

Qt::BrushStyle HatchStyle(int hatch) {
    switch (hatch) {
        case 0:  // HS_HORIZONTAL
            return Qt::HorPattern;
        case 1:  // HS_VERTICAL
            return Qt::VerPattern;
        case 2:  // HS_FDIAGONAL: down from left to right
            return Qt::FDiagPattern;
        case 3:  // HS_BDIAGONAL: up from left to right
            return Qt::BDiagPattern;
        case 4:  // HS_CROSS
            return Qt::CrossPattern;
        // Any hatch value outside 0 to 4 draws a diagonal cross.
        default:  // HS_DIAGCROSS
            return Qt::DiagCrossPattern;
    }
}

}  // namespace

WmfDeviceContext::WmfDeviceContext(WmfMapping initialMapping, QTransform toDevice)
    : mapping(initialMapping), referenceToDevice(toDevice) {}

QPointF WmfDeviceContext::toDevice(QPointF logical) const {
    return referenceToDevice.map(mapping.toReference(logical));
}

QRectF WmfDeviceContext::toDevice(double left, double top, double right, double bottom) const {
    return QRectF(toDevice(left, top), toDevice(right, bottom)).normalized();
}

QPointF WmfDeviceContext::deviceScale() const {
    const QPointF s = mapping.scale();
    // Only the transform's diagonal is used, which is exact when the transform only scales and
    // translates.
    return {s.x() * referenceToDevice.m11(), s.y() * referenceToDevice.m22()};
}

double WmfDeviceContext::deviceLengthX(double logical) const {
    return std::fabs(logical * deviceScale().x());
}

double WmfDeviceContext::deviceLengthY(double logical) const {
    return std::fabs(logical * deviceScale().y());
}

QPointF WmfDeviceContext::toLogical(QPointF device) const {
    // Undoes the mapping as an offset plus a per-axis scale: the device position of logical (0, 0)
    // is subtracted, then each axis is divided by its device scale.
    const QPointF origin = toDevice(0, 0);
    const QPointF s = deviceScale();
    return {(device.x() - origin.x()) / s.x(), (device.y() - origin.y()) / s.y()};
}

QColor WmfDeviceContext::colour(uint32_t colorRef) const {
    // Example: 0x01000003 is palette entry 3, or black when the palette has fewer entries;
    // 0x000080FF is red 255, green 128, blue 0.
    if ((colorRef >> 24) == 0x01) {
        const uint32_t index = colorRef & 0xFFFF;
        return index < palette.colours.size() ? QColor(palette.colours[index]) : QColor(Qt::black);
    }
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

QPen WmfDeviceContext::qtPen() const {
    if (pen.style == WmfPen::kNull) return QPen(Qt::NoPen);
    QPen result(colour(pen.colour));
    const double width = deviceLengthX(pen.width);
    // Below one device pixel GDI still draws one pixel: Qt's width 0 is that hairline.
    result.setWidthF(width < 1 ? 0 : width);
    const auto dashes = DashPattern(pen.style);
    if (!dashes.isEmpty() && width < 1.5) result.setDashPattern(dashes);
    // Any other end-cap or join value, 0 included, gives round caps and round joins.
    result.setCapStyle(pen.endCap == 0x100   ? Qt::SquareCap
                       : pen.endCap == 0x200 ? Qt::FlatCap
                                             : Qt::RoundCap);
    result.setJoinStyle(pen.join == 0x1000   ? Qt::BevelJoin
                        : pen.join == 0x2000 ? Qt::MiterJoin
                                             : Qt::RoundJoin);
    result.setMiterLimit(10);  // GDI's default miter limit
    return result;
}

QBrush WmfDeviceContext::qtBrush() const {
    switch (brush.style) {
        case WmfBrush::kNull:
            return QBrush(Qt::NoBrush);
        case WmfBrush::kHatched:
            return QBrush(colour(brush.colour), HatchStyle(brush.hatch));
        case WmfBrush::kPattern: {
            if (brush.pattern.isNull()) return QBrush(Qt::NoBrush);
            if (!brush.monochrome) return QBrush(brush.pattern);
            QImage tile = brush.pattern;
            // A monochrome tile's index 0 takes the text colour and index 1 the background colour,
            // both read now rather than when the brush was selected.
            tile.setColorTable({colour(textColour).rgb(), colour(backgroundColour).rgb()});
            return QBrush(tile);
        }
        default:
            return QBrush(colour(brush.colour));
    }
}

}  // namespace quire
