#include "reader/WindowFonts.h"

#include <QStringList>

namespace quire {
namespace {

QFont Make(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The metric-compatible faces the install script brings come first: matching a family that is
// missing costs a search of the whole font list at every font, and they draw the same.
const QStringList kSerif = {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                            QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
const QStringList kSans = {QStringLiteral("Liberation Sans"), QStringLiteral("MS Sans Serif"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};

}  // namespace

QFont WindowFonts::Window() { return Make(kSans, 11, false); }
QFont WindowFonts::Title() { return Make(kSerif, 28, true); }
QFont WindowFonts::Subtitle() { return Make(kSerif, 16, true); }
QFont WindowFonts::TextBox() { return Make(kSans, 13, false); }
QFont WindowFonts::ChapterList() { return Make(kSerif, 19, true); }

}  // namespace quire
