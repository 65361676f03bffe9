#pragma once

#include <QFont>

namespace quire {

// The window's fonts, by the nearest faces the system has (the install script brings
// metric-compatible free fonts). Sizes are character heights in pixels at 96 pixels per inch.
class WindowFonts {
public:
    static QFont Window();       // "MS Sans Serif" 11: buttons and the instruction line
    static QFont Title();        // "times new roman" bold 28
    static QFont Subtitle();     // "times new roman" bold 16
    static QFont TextBox();      // "system" 13
    static QFont ChapterList();  // "Times New Roman" bold 19
};

}  // namespace quire
