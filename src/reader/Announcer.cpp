#include "reader/Announcer.h"

namespace quire {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::Announce(const QString& text) {
    setAccessibleName(text);
    // Screen readers speak an alert when it comes to be shown: hidden first, so that the same
    // text said twice is heard twice.
    hide();
    show();
}

}  // namespace quire
