/*
 * Implements the mapping-mode arithmetic. The setters turn away values that would leave the
 * mapping unusable. scale() derives reference units per logical unit from the mode, and
 * toReference() applies that scale around the window and viewport origins. The fixed modes ignore
 * both extents and take their scale from a physical length times referencePerInch.
 */
#include "platform/pictures/metafile/WmfMapping.h"

#include <cmath>

namespace quire {

WmfMapping::WmfMapping(QPointF origin, QPointF extent, double referencePerInch)
    : windowOrigin_(origin),
      windowExtent_(extent),
      viewportOrigin_(origin),
      viewportExtent_(extent),
      referencePerInch_(referencePerInch) {}

void WmfMapping::setMode(int mode) {
    // Numbers outside 1..8 leave the current mode, so mode_ always holds one of the enum values.
    if (mode >= kText && mode <= kAnisotropic) mode_ = mode;
}

void WmfMapping::setWindowExtent(QPointF extent) {
    // A zero component here would be a divisor in scale(); refusing it keeps the previous extent.
    if (extent.x() != 0 && extent.y() != 0) windowExtent_ = extent;
}

void WmfMapping::setViewportExtent(QPointF extent) {
    if (extent.x() != 0 && extent.y() != 0) viewportExtent_ = extent;
}

QPointF WmfMapping::scale() const {
    // Inches per logical unit of the fixed modes.
    double inches = 0;
    switch (mode_) {
        case kText:
            return {1, 1};
        case kLoMetric:
            inches = 1 / 254.0;
            break;
        case kHiMetric:
            inches = 1 / 2540.0;
            break;
        case kLoEnglish:
            inches = 1 / 100.0;
            break;
        case kHiEnglish:
            inches = 1 / 1000.0;
            break;
        case kTwips:
            inches = 1 / 1440.0;
            break;
        default: {
            // ANISOTROPIC and ISOTROPIC scale by viewport over window. For example, viewport (200,
            // 100) over window (100, -100) gives (2, -1).
            double sx = viewportExtent_.x() / windowExtent_.x();
            double sy = viewportExtent_.y() / windowExtent_.y();
            if (mode_ == kIsotropic) {
                // Continuing the example, ISOTROPIC takes the smaller magnitude, 1, and keeps each
                // sign, giving (1, -1).
                const double common = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(common, sx);
                sy = std::copysign(common, sy);
            }
            return {sx, sy};
        }
    }
    // LOMETRIC at 96 reference units per inch gives 96/254, about 0.378. y is negated so that
    // larger logical y moves up.
    const double s = inches * referencePerInch_;
    return {s, -s};
}

QPointF WmfMapping::toReference(QPointF logical) const {
    const QPointF s = scale();
    // With window origin 0, scale 2 and viewport origin 10, logical x 100 maps to 210.
    return {(logical.x() - windowOrigin_.x()) * s.x() + viewportOrigin_.x(),
            (logical.y() - windowOrigin_.y()) * s.y() + viewportOrigin_.y()};
}

}  // namespace quire
