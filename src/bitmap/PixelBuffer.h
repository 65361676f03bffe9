#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

// One pixel as 0xAARRGGBB in a 32-bit word: in memory on a little-endian machine the bytes
// blue, green, red, alpha, which is both Qt's 32-bit image layout and a 32-bit Windows DIB's.
using Argb = uint32_t;

constexpr Argb ArgbOf(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255) {
    return (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}
constexpr uint32_t AlphaOf(Argb pixel) { return pixel >> 24; }

// A decoded picture of our own: rows top row first, each width pixels with no padding. Every
// pixel is opaque (alpha 255) unless hasAlpha says the picture uses its alpha channel. The
// buffer owns its pixels; it knows nothing of any toolkit, so both readers draw from it.
class PixelBuffer {
public:
    // Makes room for width x height pixels, all set to fill. False, leaving the buffer empty,
    // when there is not enough memory; the caller bounds the size beforehand.
    bool Allocate(int width, int height, Argb fill = ArgbOf(0, 0, 0));

    bool empty() const { return pixels_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    void setHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }

    Argb* row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const Argb* row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }
    std::vector<Argb>& pixels() { return pixels_; }
    const std::vector<Argb>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    std::vector<Argb> pixels_;
};

}  // namespace quire
