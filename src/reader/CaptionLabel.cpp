#include "reader/CaptionLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "tools/LabelText.h"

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
    const std::u16string shown = LabelShownText(std::u16string_view(
        reinterpret_cast<const char16_t*>(caption_.utf16()), size_t(caption_.size())));
    return QString::fromUtf16(shown.data(), qsizetype(shown.size()));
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
