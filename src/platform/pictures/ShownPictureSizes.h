#pragma once

#include <QSize>
#include <cstdint>
#include <optional>

#include "container/PictureRoom.h"

namespace quire {

// The sizes, in pixels of the reader's client area, at which the reader shows a book's
// pictures: the background fills the client area (kClientWidth x kClientHeight); a chapter
// picture is kPictureHeight high and as wide as ChapterPictureWidth says. The reader lays its
// window out by these, and the picture judge draws metafiles at them, so both meet the same work.

// The size a chapter picture of W x H pixels is drawn at; nothing when it is not drawn at
// all (no width, or a width under 1).
std::optional<QSize> ChapterPictureSize(int32_t pictureWidth, int32_t pictureHeight);

}  // namespace quire
