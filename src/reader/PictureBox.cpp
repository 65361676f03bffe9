#include "reader/PictureBox.h"

#include <QPainter>

namespace quire {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::setPicture(Picture picture) {
    picture_ = std::move(picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    picture_.draw(painter, QRectF(rect()));
}

}  // namespace quire
