#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace quire {

// A one-line, left-aligned, transparent label that sizes itself to its caption at once (so
// its width is known as soon as the caption is set). A single "&" is not drawn and underlines
// the character after it; "&&" draws one "&".
class CaptionLabel : public QWidget {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The caption as drawn: accelerator marks removed.
    QString shownText() const;

    void setTextColour(const QColor& colour);
    QColor textColour() const { return colour_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AutoSize();

    QString caption_;
    QColor colour_{Qt::black};
};

}  // namespace quire
