#include "platform/pictures/metafile/WmfStroke.h"

#include <QPaintDevice>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace quire {

std::optional<QPainterPath> WmfStroke::CutOutline(const QPainter& painter, const QPainterPath& path,
                                                  const QPen& pen) {
    if (pen.style() == Qt::NoPen || pen.isCosmetic() || !painter.device()) return std::nullopt;
    const QTransform toDevice = painter.combinedTransform();
    bool invertible = false;
    const QTransform toPainter = toDevice.inverted(&invertible);
    if (!invertible) return std::nullopt;

    // The device in pixels (more than its logical size on a high-density device: a cut
    // further out is still exact).
    const QPaintDevice* device = painter.device();
    QRectF seen(0, 0, device->width() * device->devicePixelRatio(),
                device->height() * device->devicePixelRatio());
    if (painter.hasClipping()) seen &= toDevice.mapRect(painter.clipBoundingRect());
    // How far the outline may stand off its path: half the width, or a miter's spike.
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double reach = pen.widthF() * scale *
                         (pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, pen.miterLimit()) : 1.0);
    const QRectF kept = seen.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    if (kept.contains(
            toDevice.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach))) {
        return std::nullopt;
    }
    QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
    // A rectangle cuts each closed figure of the outline in turn (edge by edge), which keeps
    // every point inside it covered as often as before.
    QPainterPath box;
    box.addRect(toPainter.mapRect(kept));
    outline = outline.intersected(box);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

void WmfStroke::Draw(QPainter& painter, const QPainterPath& path, const QPen& pen) {
    if (std::optional<QPainterPath> outline = CutOutline(painter, path, pen)) {
        painter.fillPath(*outline, pen.brush());
    } else {
        painter.strokePath(path, pen);
    }
}

}  // namespace quire
