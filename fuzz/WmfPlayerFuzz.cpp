// The metafile player on any bytes: parse, then draw at the sizes the reader shows pictures
// at (a chapter picture, 145 by 150, and a background filling the 632 by 453 window) and at a
// wide target at a fractional offset reaching past the image (painters on images, as the
// reader's picture control uses). At these sizes clip regions and paths cost what they cost
// in the reader, so a flood of them shows up as a slow input (scripts/fuzz sets a timeout
// and an input size that lets such floods be written).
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
    QImage chapterPicture(145, 150, QImage::Format_ARGB32_Premultiplied);
    chapterPicture.fill(Qt::transparent);
    QPainter painter(&chapterPicture);
    parsed.document->draw(painter, QRectF(0, 0, 145, 150));
    painter.end();
    QImage background(632, 453, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::transparent);
    painter.begin(&background);
    parsed.document->draw(painter, QRectF(0, 0, 632, 453));
    parsed.document->draw(painter, QRectF(10.5, 5.25, 1400, 20));
    painter.end();
    return 0;
}
