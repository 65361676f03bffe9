#pragma once

#include <cstdint>
#include <string>

namespace quire {

// A picture the Windows Imaging Component decodes (windowscodecs.dll, part of every Windows
// since XP SP3): PNG, JPEG or GIF, told by the first bytes only, so that no other kind the
// system happens to know gets through. The first frame, as 32-bit BGRA rows, top row first,
// alpha not premultiplied.
struct DecodedPicture {
    int width = 0, height = 0;
    std::string pixels;  // width * 4 bytes a row, height rows
};

// The format the bytes start with, by the same signatures the Linux reader sniffs; nullptr when
// they are none of the three.
const char* WicFormatOf(const std::string& bytes);

// Decodes bytes (of a format WicFormatOf names) into out. False with the reason, in the Linux
// reader's words, when the system cannot decode them or the picture has more than maxPixels.
bool DecodeWithWic(const std::string& bytes, uint64_t maxPixels, DecodedPicture* out,
                   std::string* reason);

}  // namespace quire
