// The metafile player on any bytes: parse, then draw at a small size and at a wide target
// at a fractional offset reaching past the image (painters on images, as the reader's
// picture control uses).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pictures/metafile/WmfDocument.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text needs the font database, which needs a GUI application.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quire::WmfParseResult parsed =
        quire::WmfDocument::Parse(std::vector<uint8_t>(data, data + size));
    if (!parsed.status.ok()) {
        if (parsed.document) std::abort();
        return 0;
    }
    const QSize pictureSize = parsed.document->size();
    if (pictureSize.width() < 1 || pictureSize.height() < 1) std::abort();
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    parsed.document->draw(painter, QRectF(0, 0, 96, 72));
    parsed.document->draw(painter, QRectF(10.5, 5.25, 400, 20));
    painter.end();
    return 0;
}
