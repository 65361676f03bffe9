#pragma once

#include <QImage>
#include <QSize>
#include <memory>

class QPainter;
class QRectF;

namespace quire {

class WmfDocument;

// A loaded picture: either a bitmap (any raster format) or a Windows metafile that is drawn
// at whatever size it is given. A default-constructed Picture is empty. Cheap to copy (the
// metafile is shared, the bitmap implicitly shared).
class Picture {
public:
    Picture() = default;
    static Picture FromBitmap(QImage image);
    static Picture FromMetafile(std::shared_ptr<const WmfDocument> metafile);

    bool isNull() const { return bitmap_.isNull() && !metafile_; }
    bool isMetafile() const { return metafile_ != nullptr; }
    // Width and height in pixels: a bitmap's own size; a metafile's frame at 96 pixels per
    // inch (placeable header) or its window extent (plain metafile).
    int width() const;
    int height() const;
    QSize size() const { return {width(), height()}; }

    // The bitmap form; null for a metafile or an empty picture.
    const QImage& bitmap() const { return bitmap_; }
    void setBitmap(QImage image) {
        bitmap_ = std::move(image);
        metafile_.reset();
    }

    // Draws the whole picture stretched to target. False when a metafile's drawing stopped at
    // the player's work budget (WmfPlayer), with only part of it drawn.
    bool draw(QPainter& painter, const QRectF& target) const;

private:
    QImage bitmap_;
    std::shared_ptr<const WmfDocument> metafile_;
};

}  // namespace quire
