#pragma once

#include <QPointF>

namespace quire {

// The mapping of a metafile's logical coordinates onto its reference space, as a Windows
// device context does it with its mapping mode, window and viewport. The reference space is
// what the picture's frame is measured in: for a placeable metafile the units of its bounding
// box, for a plain one the units its first window and viewport give. The player maps the
// frame onto the target rectangle afterwards.
//
// Modes keep their Windows numbers. The fixed modes (LOMETRIC and the like) map a logical
// unit to a physical length, turned into reference units with referencePerInch, and have y
// growing upwards. ISOTROPIC keeps x and y scales equal in size by shrinking the larger one.
class WmfMapping {
public:
    enum Mode {
        kText = 1,
        kLoMetric = 2,
        kHiMetric = 3,
        kLoEnglish = 4,
        kHiEnglish = 5,
        kTwips = 6,
        kIsotropic = 7,
        kAnisotropic = 8
    };

    WmfMapping() = default;
    // The mapping a player starts with: ANISOTROPIC, with window and viewport both equal to
    // the given rectangle, so logical and reference coordinates agree until the metafile
    // changes them.
    WmfMapping(QPointF origin, QPointF extent, double referencePerInch);

    // Unknown modes are ignored (the mode stays), as are extents with a zero component,
    // which would make the mapping singular.
    void setMode(int mode);
    int mode() const { return mode_; }
    void setWindowOrigin(QPointF origin) { windowOrigin_ = origin; }
    void setWindowExtent(QPointF extent);
    void setViewportOrigin(QPointF origin) { viewportOrigin_ = origin; }
    void setViewportExtent(QPointF extent);
    QPointF windowOrigin() const { return windowOrigin_; }
    QPointF windowExtent() const { return windowExtent_; }
    QPointF viewportOrigin() const { return viewportOrigin_; }
    QPointF viewportExtent() const { return viewportExtent_; }
    double referencePerInch() const { return referencePerInch_; }

    // Reference units per logical unit along x and y; signed (negative y for the fixed modes).
    QPointF scale() const;
    QPointF toReference(QPointF logical) const;

private:
    int mode_ = kAnisotropic;
    QPointF windowOrigin_{0, 0};
    QPointF windowExtent_{1, 1};
    QPointF viewportOrigin_{0, 0};
    QPointF viewportExtent_{1, 1};
    double referencePerInch_ = 96;
};

}  // namespace quire
