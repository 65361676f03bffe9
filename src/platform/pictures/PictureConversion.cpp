/*
 * Flattens a loaded picture onto an opaque white image and saves it as PNG or BMP; ConvertPicture
 * runs load, flatten and save in that order and turns each failure into a message.
 */
#include "platform/pictures/PictureConversion.h"

#include <QPainter>
#include <QSaveFile>
#include <algorithm>

#include "platform/pictures/Picture.h"
#include "platform/pictures/PictureLoader.h"

namespace quire {

QImage FlattenPicture(const Picture& picture, int maxSide) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
    QSize size = picture.size();
    if (size.width() > maxSide || size.height() > maxSide) {
        // For example, 20000 x 10000 with maxSide 8192 becomes 8192 x 4096; expandedTo stops a
        // very thin picture from scaling to a zero side.
        size = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QString ConvertPicture(const std::string& input, const std::string& output, PictureTarget target) {
    PictureLoadResult loaded = LoadPicture(input);
    if (!loaded.ok()) return loaded.error;
    QImage image = FlattenPicture(loaded.picture);
    if (image.isNull()) return QStringLiteral("The picture has no size.");
    // RGB888 stores three bytes a pixel, so the BMP carries no unused fourth byte.
    if (target == PictureTarget::kBmp) image = image.convertToFormat(QImage::Format_RGB888);
    // QSaveFile replaces output only on commit, so a failed write leaves any earlier file
    // untouched.
    QSaveFile file(QString::fromStdString(output));
    if (!file.open(QIODevice::WriteOnly) ||
        !image.save(&file, target == PictureTarget::kPng ? "PNG" : "BMP") || !file.commit()) {
        return QStringLiteral("\"%1\" cannot be written.").arg(QString::fromStdString(output));
    }
    return {};
}

}  // namespace quire
