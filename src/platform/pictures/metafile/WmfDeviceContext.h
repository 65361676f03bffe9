#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <optional>

#include "platform/pictures/metafile/WmfGdiObjects.h"
#include "platform/pictures/metafile/WmfMapping.h"

namespace quire {

// The drawing state a metafile changes as it plays, with the Windows defaults: black pen,
// white brush, opaque background in white, black text, alternate fill, copy-pen mix. SAVEDC
// copies it whole. Coordinates: logical (the records') -> reference (WmfMapping) -> device
// (the painter's coordinates, where the frame fills the target rectangle).
class WmfDeviceContext {
public:
    enum BackgroundMode { kTransparent = 1, kOpaque = 2 };
    enum PolyFillMode { kAlternate = 1, kWinding = 2 };
    enum StretchMode { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };
    static constexpr int kRop2CopyPen = 13;

    WmfDeviceContext() = default;
    WmfDeviceContext(WmfMapping mapping, QTransform referenceToDevice);

    QPointF toDevice(QPointF logical) const;
    QPointF toDevice(double x, double y) const { return toDevice(QPointF(x, y)); }
    // The rectangle between two logical corners, normalised, in device coordinates.
    QRectF toDevice(double left, double top, double right, double bottom) const;
    // Signed device units per logical unit along x and y.
    QPointF deviceScale() const;
    // A logical length along x as device units (absolute).
    double deviceLengthX(double logical) const;
    double deviceLengthY(double logical) const;
    // The logical point for a device point (to move the current position by device widths).
    QPointF toLogical(QPointF device) const;

    // A COLORREF: 0x00BBGGRR, or a palette index (high byte 1) into the selected palette.
    QColor colour(uint32_t colorRef) const;
    // The pen as Qt draws it here (cosmetic widths in device units, GDI dash lengths).
    QPen qtPen() const;
    // The brush as Qt draws it here, or Qt::NoBrush. Hatches and monochrome patterns take
    // the text and background colours of this moment, as GDI does at drawing time.
    QBrush qtBrush() const;
    bool opaqueBackground() const { return backgroundMode == kOpaque; }

    WmfMapping mapping;
    QTransform referenceToDevice;
    WmfPen pen;
    WmfBrush brush;
    WmfFont font;
    WmfPalette palette;
    QPointF position;  // current position, logical
    uint32_t textColour = 0x000000;
    uint32_t backgroundColour = 0xFFFFFF;
    int backgroundMode = kOpaque;
    int polyFillMode = kAlternate;
    int rop2 = kRop2CopyPen;
    int stretchMode = kBlackOnWhite;
    uint16_t textAlign = 0;
    int textCharExtra = 0;  // logical units added after each character
    // The clip the metafile has set, in device coordinates; none until a clip record runs.
    std::optional<QRegion> clip;
};

}  // namespace quire
