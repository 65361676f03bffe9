/*
 * Holds either a bitmap or a shared metafile; size and drawing use the metafile when one is set
 * and otherwise the bitmap, so an empty picture reports 0 x 0.
 */
#include "platform/pictures/Picture.h"

#include <QPainter>

#include "platform/pictures/metafile/WmfDocument.h"

namespace quire {

Picture Picture::FromBitmap(QImage image) {
    Picture picture;
    picture.bitmap_ = std::move(image);
    return picture;
}

Picture Picture::FromMetafile(std::shared_ptr<const WmfDocument> metafile) {
    Picture picture;
    picture.metafile_ = std::move(metafile);
    return picture;
}

int Picture::width() const { return metafile_ ? metafile_->size().width() : bitmap_.width(); }

int Picture::height() const { return metafile_ ? metafile_->size().height() : bitmap_.height(); }

bool Picture::draw(QPainter& painter, const QRectF& target) const {
    if (metafile_) return metafile_->draw(painter, target);
    if (!bitmap_.isNull()) painter.drawImage(target, bitmap_);
    // An empty picture draws nothing and still returns true, since nothing was cut short.
    return true;
}

}  // namespace quire
