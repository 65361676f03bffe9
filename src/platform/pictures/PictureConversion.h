#pragma once

#include <QImage>
#include <QString>
#include <string>

namespace quire {

class Picture;

// Pictures leave a book for other readers as PNG and come in from them as BMP, the kind every
// book reader shows.
enum class PictureTarget { kPng, kBmp };

// A picture as one opaque image: a bitmap as it is, a metafile drawn by our player at its
// natural size (its frame at 96 pixels per inch), both over white wherever they are
// transparent or leave pixels undrawn. A side longer than maxSide shrinks the picture to fit
// (aspect kept), so a metafile with a huge frame cannot ask for gigabytes. Null for an empty
// picture.
QImage FlattenPicture(const Picture& picture, int maxSide = 8192);

// Loads the picture file at input (any kind LoadPicture knows) and writes it to output as
// target. Returns an empty string on success, otherwise a sentence that says what is wrong.
QString ConvertPicture(const std::string& input, const std::string& output, PictureTarget target);

}  // namespace quire
