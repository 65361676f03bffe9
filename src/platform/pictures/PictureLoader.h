#pragma once

#include <QString>
#include <string>

#include "platform/pictures/Picture.h"

namespace quire {

struct PictureLoadResult {
    Picture picture;  // null when error is set
    QString error;    // a sentence for people, naming what is wrong; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Loads a picture file the way the old picture loader chose by extension: ".WMF" in any letter
// case is a metafile, anything else a bitmap; PNG, JPEG and GIF load too, and a file whose
// first bytes plainly show another known kind than its extension is loaded by its content.
// A missing, empty or undecodable file gives an error, never a crash or a half picture.
PictureLoadResult LoadPicture(const std::string& path);

}  // namespace quire
