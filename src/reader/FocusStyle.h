#pragma once

#include <QProxyStyle>

namespace quire {

// The application's style with a focus mark a reader sees at a glance: a solid two-pixel ring
// in the highlight colour inside a focused button, and around a focused list and its current
// entry. The platform's own mark on flat buttons is a faint tint.
class FocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    // One style for every window, living as long as the application.
    static FocusStyle* Shared();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    FocusStyle();
};

}  // namespace quire
