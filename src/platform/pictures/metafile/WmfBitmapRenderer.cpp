/*
 * Draws one bitmap record. The destination is mapped to device space, WmfRasterOps reduces the
 * record's raster operation to a kind of drawing, and that kind either fills with a colour or
 * brush or copies the visible part of the source bitmap. Painter state is saved and restored
 * around the record, so composition modes and hints set here do not carry over into later records.
 */
#include "platform/pictures/metafile/WmfBitmapRenderer.h"

#include <QPainter>
#include <cmath>

#include "platform/pictures/metafile/WmfDeviceContext.h"
#include "platform/pictures/metafile/WmfRasterOps.h"

namespace quire {
namespace {

void FillWithBrush(QPainter& painter, const WmfDeviceContext& dc, const QRectF& rect) {
    // Qt hatch patterns leave the gaps between lines unpainted, so with an opaque background the
    // background colour is laid down first.
    if (dc.brush.style == WmfBrush::kHatched && dc.opaqueBackground())
        painter.fillRect(rect, dc.colour(dc.backgroundColour));
    painter.fillRect(rect, dc.qtBrush());
}

}  // namespace

void WmfBitmapRenderer::Draw(QPainter& painter, const WmfDeviceContext& dc, const WmfBlit& blit,
                             bool rasterOps) {
    const QPointF corner0 = dc.toDevice(blit.dest.x(), blit.dest.y());
    const QPointF corner1 =
        dc.toDevice(blit.dest.x() + blit.dest.width(), blit.dest.y() + blit.dest.height());
    const QRectF device = QRectF(corner0, corner1).normalized();
    // Written as a negated test so that NaN sizes, which fail every comparison, are rejected too;
    // a destination that collapses to a line or point draws nothing.
    if (!(device.width() > 0 && device.height() > 0)) return;

    const WmfRasterOps::Ternary op = WmfRasterOps::ForRop3(blit.rop, !blit.image.isNull());
    painter.save();
    switch (op.kind) {
        case WmfRasterOps::Kind::kNothing:
            break;
        case WmfRasterOps::Kind::kFillBlack:
            painter.fillRect(device, Qt::black);
            break;
        case WmfRasterOps::Kind::kFillWhite:
            painter.fillRect(device, Qt::white);
            break;
        case WmfRasterOps::Kind::kInvert:
            // Without raster operations inversion cannot be imitated, so the record draws nothing.
            if (rasterOps) {
                painter.setCompositionMode(op.mode);
                painter.fillRect(device, Qt::white);
            }
            break;
        case WmfRasterOps::Kind::kBrushMix:
            // Without raster operations the brush is simply painted over what is there.
            if (rasterOps) painter.setCompositionMode(op.mode);
            FillWithBrush(painter, dc, device);
            break;
        case WmfRasterOps::Kind::kFillBrush:
            FillWithBrush(painter, dc, device);
            break;
        case WmfRasterOps::Kind::kCopySource:
        case WmfRasterOps::Kind::kSourceMix: {
            // The part of the source inside the bitmap, and the matching part of the target.
            const QRectF source = blit.source.normalized();
            const QRectF inside = source & QRectF(blit.image.rect());
            if (inside.isEmpty() || source.width() <= 0 || source.height() <= 0) break;
            // A flip in the device corners and a negative source size cancel out: the piece is
            // mirrored only when exactly one of them is flipped.
            const bool mirrorX = (corner1.x() < corner0.x()) != (blit.source.width() < 0);
            const bool mirrorY = (corner1.y() < corner0.y()) != (blit.source.height() < 0);
            // These are fractions of the source that lie inside the bitmap. For example, source x
            // 0..100 on a 50-pixel-wide image gives fx0 0 and fx1 0.5, so a 200-wide device
            // rectangle receives the piece in its left 100 pixels, or in its right 100 when
            // mirrored.
            const double fx0 = (inside.left() - source.left()) / source.width();
            const double fx1 = (inside.right() - source.left()) / source.width();
            const double fy0 = (inside.top() - source.top()) / source.height();
            const double fy1 = (inside.bottom() - source.top()) / source.height();
            const double w = device.width(), h = device.height();
            const QRectF target(
                QPointF(mirrorX ? device.right() - fx1 * w : device.left() + fx0 * w,
                        mirrorY ? device.bottom() - fy1 * h : device.top() + fy0 * h),
                QPointF(mirrorX ? device.right() - fx0 * w : device.left() + fx1 * w,
                        mirrorY ? device.bottom() - fy0 * h : device.top() + fy1 * h));
            // toAlignedRect rounds the fractional rectangle outward to whole pixels.
            QImage piece = blit.image.copy(inside.toAlignedRect());
            if (mirrorX || mirrorY) piece = piece.mirrored(mirrorX, mirrorY);
            if (op.kind == WmfRasterOps::Kind::kSourceMix && rasterOps)
                painter.setCompositionMode(op.mode);
            // Smoothing is used only in halftone stretch mode; other modes drop and repeat pixels.
            painter.setRenderHint(QPainter::SmoothPixmapTransform,
                                  dc.stretchMode == WmfDeviceContext::kHalftone);
            painter.drawImage(target, piece);
            break;
        }
    }
    painter.restore();
}

}  // namespace quire
