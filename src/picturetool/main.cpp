// quire-picture: the picture conversions `quire export` and `quire import` need, in a program
// of its own so that `quire` itself stays free of the window toolkit.
//   quire-picture png IN OUT    any picture a book may hold (BMP of every kind, WMF, ...) as PNG
//   quire-picture bmp IN OUT    PNG, JPEG, GIF (or any of the above) as a 24-bit BMP
// Exit status 0 on success, 1 with a message on standard error otherwise, 2 on a wrong call.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pictures/PictureConversion.h"

namespace quire {

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "png" && std::string(argv[1]) != "bmp")) {
        std::fprintf(stderr, "usage: quire-picture png|bmp IN OUT\n");
        return 2;
    }
    // Metafile text needs fonts, which need a GUI application, but nothing is shown.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const PictureTarget target =
        std::string(argv[1]) == "png" ? PictureTarget::kPng : PictureTarget::kBmp;
    const QString error = ConvertPicture(argv[2], argv[3], target);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace quire

int main(int argc, char** argv) { return quire::main(argc, argv); }
