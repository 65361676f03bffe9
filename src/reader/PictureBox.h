#pragma once

#include <QWidget>

#include "platform/pictures/Picture.h"

namespace quire {

// A picture control: paints its picture stretched to its own rectangle. A bitmap is drawn
// pixel for pixel when it already has the control's size (the reader fits bitmaps first);
// a metafile is played at the control's size. Windowless in spirit: transparent where it
// has no picture, and never takes the focus.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const Picture& picture() const { return picture_; }
    void setPicture(Picture picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
};

}  // namespace quire
