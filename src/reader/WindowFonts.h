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

    // Asks the font configuration (which it loads, if no one has) which of the faces each font
    // may take the system has, so that the fonts made afterwards name the first of them alone.
    // Until then a font names every face it may take, in order, and the toolkit looks up the
    // faces for the characters its first face lacks (two searches of the whole font list)
    // when it first loads it, before anything is drawn; naming one face leaves that lookup
    // until a character is missing. Fonts are the same either way wherever the first face
    // named is installed. May run on any thread, once, before the fonts are made.
    static void ChooseInstalledFaces();
};

}  // namespace quire
