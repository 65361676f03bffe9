#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/Picture.h"

namespace quire {

struct PictureLoadResult {
    Picture picture;  // null when error is set
    QString error;    // a sentence for people, naming what is wrong; empty on success
    QString reason;   // error's cause alone, without the file's name
    // Set when the picture loads but is not whole (a metafile without its end record, RLE
    // data that stops before its end code): what is missing. The reader shows what is there.
    QString flaw;
    bool ok() const { return error.isEmpty(); }
};

// Pictures in books are small; a larger file is refused before it is read.
inline constexpr qint64 kMaxPictureFileBytes = qint64{256} << 20;
// Why a picture file of size bytes is refused before it is read; empty when it is not.
QString PictureSizeProblem(qint64 size);

// Loads a picture file the way the old picture loader chose by extension: ".WMF" in any letter
// case is a metafile, anything else a bitmap; PNG, JPEG and GIF load too, and a file whose
// first bytes plainly show another known kind than its extension is loaded by its content.
// A missing, empty or undecodable file gives an error, never a crash or a half picture.
PictureLoadResult LoadPicture(const std::string& path);
// The same for a file's bytes already read: fileName stands for the file (its extension
// decides as above; messages name it).
PictureLoadResult LoadPictureBytes(std::vector<uint8_t> bytes, const std::string& fileName);

}  // namespace quire
