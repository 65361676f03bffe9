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

const QStringList kSerif = {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                            QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
const QStringList kSans = {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};

}  // namespace

QFont WindowFonts::Window() { return Make(kSans, 11, false); }
QFont WindowFonts::Title() { return Make(kSerif, 28, true); }
QFont WindowFonts::Subtitle() { return Make(kSerif, 16, true); }
QFont WindowFonts::TextBox() { return Make(kSans, 13, false); }
QFont WindowFonts::ChapterList() { return Make(kSerif, 19, true); }

}  // namespace quire
