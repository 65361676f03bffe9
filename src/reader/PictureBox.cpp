/*
 * Paints a Picture over the whole widget. Bitmaps are drawn directly. A metafile is rendered once
 * into a cached image at the widget's device-pixel size and redrawn from that image until the
 * size, the pixel ratio or the picture changes.
 */
#include "reader/PictureBox.h"

#include <QPainter>

namespace quire {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::setPicture(Picture picture) {
    picture_ = std::move(picture);
    // Emptying the cache makes the next paint render the new picture.
    metafileImage_ = QImage();
    update();
}

const QImage& PictureBox::metafileImage(const QSize& size, qreal ratio) {
    if (metafileImage_.size() != size || metafileImage_.devicePixelRatio() != ratio) {
        metafileImage_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        metafileImage_.fill(Qt::transparent);
        {
            QPainter painter(&metafileImage_);
            // The picture is played before the pixel ratio is set, so it fills every device pixel
            // of the image.
            picture_.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        metafileImage_.setDevicePixelRatio(ratio);
    }
    return metafileImage_;
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    if (!picture_.isMetafile()) {
        picture_.draw(painter, QRectF(rect()));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A widget with zero width or height paints nothing and builds no image.
    if (pixels.isEmpty()) return;
    painter.drawImage(QPointF(0, 0), metafileImage(pixels, ratio));
}

}  // namespace quire
