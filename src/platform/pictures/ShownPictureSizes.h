#pragma once

#include <QSize>
#include <cstdint>
#include <optional>

namespace quire {

// The sizes, in pixels of the reader's client area, at which the reader shows a book's
// pictures: the background fills the client area; a chapter picture is kPictureHeight high
// and as wide as ChapterPictureWidth says. The reader lays its window out by these, and the
// picture judge draws metafiles at them, so both meet the same work.
inline constexpr int kClientWidth = 632;
inline constexpr int kClientHeight = 453;
inline constexpr int kPictureHeight = 150;

// The chapter picture's width for a picture of W x H pixels, kept to the old arithmetic: the
// ratio is cut to whole hundredths before it is scaled, Q = (W * 100) div H, then
// (Q * 150) div 100, in 32-bit signed arithmetic (wrapping as it did), the result taken as a
// 16-bit control width. 640 x 480 gives 199. A height of 0 (or less) has no width: nothing.
std::optional<int> ChapterPictureWidth(int32_t pictureWidth, int32_t pictureHeight);

// The size a chapter picture of W x H pixels is drawn at; nothing when it is not drawn at
// all (no width, or a width under 1).
std::optional<QSize> ChapterPictureSize(int32_t pictureWidth, int32_t pictureHeight);

}  // namespace quire
