/*
 * Pairs ChapterPictureWidth's width with the fixed kPictureHeight; a missing width or one below 1
 * gives nothing.
 */
#include "platform/pictures/ShownPictureSizes.h"

namespace quire {

std::optional<QSize> ChapterPictureSize(int32_t pictureWidth, int32_t pictureHeight) {
    const std::optional<int> width = ChapterPictureWidth(pictureWidth, pictureHeight);
    if (!width || *width < 1) return std::nullopt;
    return QSize(*width, kPictureHeight);
}

}  // namespace quire
