#include "reader/WindowFonts.h"

#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QStringList>
#include <atomic>

namespace quire {
namespace {

// The metric-compatible faces the install script brings come first: matching a family that is
// missing costs a search of the whole font list at every font, and they draw the same.
const QStringList kSerif = {QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"),
                            QStringLiteral("DejaVu Serif"), QStringLiteral("serif")};
const QStringList kSans = {QStringLiteral("Liberation Sans"), QStringLiteral("MS Sans Serif"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};

// The first face of each list the system has, empty when it has none of them (the generic
// names at the lists' ends are no face of their own). Written once before `chosen` is set.
QString serifFace;
QString sansFace;
std::atomic<bool> chosen{false};

bool Installed(const QString& family) {
    const QByteArray name = family.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool found = false;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.data()))) {
        FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
        found = fonts != nullptr && fonts->nfont > 0;
        if (fonts != nullptr) FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) FcObjectSetDestroy(objects);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return found;
}

QString FirstInstalled(const QStringList& families) {
    for (const QString& family : families)
        if (Installed(family)) return family;
    return {};
}

QFont Make(const QStringList& families, int pixelSize, bool bold) {
    QFont font;
    const QString* face = nullptr;
    if (chosen.load(std::memory_order_acquire))
        face = &families == &kSerif ? &serifFace : &sansFace;
    if (face != nullptr && !face->isEmpty())
        font.setFamily(*face);
    else
        font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace

void WindowFonts::ChooseInstalledFaces() {
    if (chosen.load(std::memory_order_acquire)) return;
    serifFace = FirstInstalled(kSerif);
    sansFace = FirstInstalled(kSans);
    chosen.store(true, std::memory_order_release);
}

QFont WindowFonts::Window() { return Make(kSans, 11, false); }
QFont WindowFonts::Title() { return Make(kSerif, 28, true); }
QFont WindowFonts::Subtitle() { return Make(kSerif, 16, true); }
QFont WindowFonts::TextBox() { return Make(kSans, 13, false); }
QFont WindowFonts::ChapterList() { return Make(kSerif, 19, true); }

}  // namespace quire
