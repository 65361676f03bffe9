#include "container/PictureRoom.h"

namespace quire {
namespace {

// Wraps a product to 32 bits the way the old 32-bit signed arithmetic did, without the
// undefined behaviour of signed overflow.
int32_t Wrap32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

}  // namespace

std::optional<int> ChapterPictureWidth(int32_t pictureWidth, int32_t pictureHeight) {
    if (pictureHeight <= 0) return std::nullopt;
    const int32_t ratio = Wrap32(int64_t(pictureWidth) * 100) / pictureHeight;
    const int32_t width = Wrap32(int64_t(ratio) * kPictureHeight) / 100;
    return int(int16_t(uint16_t(uint32_t(width))));
}

}  // namespace quire
