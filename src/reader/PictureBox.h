#pragma once

#include <QImage>
#include <QWidget>

#include "platform/pictures/Picture.h"

namespace quire {

// A picture control: paints its picture stretched to its own rectangle. A bitmap is drawn
// pixel for pixel when it already has the control's size (the reader fits bitmaps first);
// a metafile is played once into an image of the control's size (in device pixels) and every
// paint after that draws the image, so a costly metafile costs only its first paint. Windowless in
// spirit: transparent where it has no picture, and never takes the focus.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const Picture& picture() const { return picture_; }
    void setPicture(Picture picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The metafile drawn at size (device pixels, ratio of them per widget unit); made again
    // when either changes.
    const QImage& metafileImage(const QSize& size, qreal ratio);

    Picture picture_;
    QImage metafileImage_;
};

}  // namespace quire
