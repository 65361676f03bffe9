#pragma once

#include <QString>

namespace quire {

// The text to hand to QWidget::setWindowTitle so the caption shows `caption` exactly. Qt reads
// "[*]" in a window title as the place of its "modified" mark and removes it; a doubled
// "[*][*]" stands for one literal "[*]".
inline QString WindowTitleFor(QString caption) {
    return caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

}  // namespace quire
