/*
 * Allocate empties the buffer before anything else, so a failed call, whether from a bad size or
 * from std::bad_alloc, leaves no earlier pixels or alpha flag behind.
 */
#include "bitmap/PixelBuffer.h"

#include <new>

namespace quire {

bool PixelBuffer::Allocate(int width, int height, Argb fill) {
    *this = PixelBuffer();
    if (width <= 0 || height <= 0) return false;
    try {
        pixels_.assign(size_t(width) * size_t(height), fill);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace quire
