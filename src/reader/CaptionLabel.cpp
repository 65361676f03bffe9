#include "reader/CaptionLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace quire {

CaptionLabel::CaptionLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void CaptionLabel::setCaption(const QString& caption) {
    caption_ = caption;
    setAccessibleName(shownText());
    AutoSize();
    update();
}

QString CaptionLabel::shownText() const {
    QString shown;
    shown.reserve(caption_.size());
    for (qsizetype i = 0; i < caption_.size(); ++i) {
        if (caption_[i] == u'&' && i + 1 < caption_.size())
            ++i;
        else if (caption_[i] == u'&')
            continue;
        shown += caption_[i];
    }
    return shown;
}

void CaptionLabel::setTextColour(const QColor& colour) {
    colour_ = colour;
    update();
}

QSize CaptionLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(shownText()), metrics.height()};
}

void CaptionLabel::AutoSize() { resize(sizeHint()); }

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A caption runs in the direction of its own first letter (right to left for Arabic or
    // Hebrew), not the window's; text without such letters (all of Windows-1252) runs left to
    // right as before.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setPen(colour_);
    painter.setFont(font());
    painter.drawText(
        rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, caption_);
}

void CaptionLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) AutoSize();
    QWidget::changeEvent(event);
}

}  // namespace quire
