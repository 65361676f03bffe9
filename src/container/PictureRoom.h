#pragma once

#include <cstdint>
#include <optional>

namespace quire {

// The room the reader's window gives a picture, in pixels of its fixed client area. The window
// places its pictures by these numbers; the book tool warns of pictures far larger than their
// room, which the reader shrinks by dropping rows and columns.

inline constexpr int kClientWidth = 632;
inline constexpr int kClientHeight = 453;

// A chapter picture is shown this high, above the text.
inline constexpr int kPictureHeight = 150;

// The chapter picture's width for a picture of W x H pixels, kept to the old arithmetic: the
// ratio is cut to whole hundredths before it is scaled, Q = (W * 100) div H, then
// (Q * 150) div 100, in 32-bit signed arithmetic (wrapping as it did), the result taken as a
// 16-bit control width. 640 x 480 gives 199. A height of 0 (or less) has no width: nothing.
std::optional<int> ChapterPictureWidth(int32_t pictureWidth, int32_t pictureHeight);

}  // namespace quire
