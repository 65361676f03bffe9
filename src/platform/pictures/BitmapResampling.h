#pragma once

#include <QImage>
#include <QRect>

namespace quire {

// Copies the source rectangle of a bitmap onto a new bitmap of exactly width x height by
// nearest neighbour: whole rows and columns are dropped or repeated, colours never blended.
// A null source gives a null image ("no bitmap"); a width or height of 0 gives an empty
// (null) image, not an error.
QImage ResampleNearest(const QImage& source, const QRect& sourceRect, int width, int height);

}  // namespace quire
