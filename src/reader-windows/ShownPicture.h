#pragma once

#include <cstdint>
#include <string>

#include "reader-windows/WinApi.h"

namespace quire {

// A picture control's content: a Windows bitmap, decoded by our own decoder (DibDecoder, as
// on Linux) and drawn as 32-bit rows by StretchDIBits with COLORONCOLOR (shrinking drops whole
// rows and columns, as the old fitting did), or a Windows metafile,
// played into its frame by PlayMetaFile, or a PNG, JPEG or GIF picture decoded by the Windows
// Imaging Component and drawn as a bitmap. The kind is told by the content ("BM", the
// placeable metafile key, a metafile header, the three formats' signatures), not by the name. Every
// size and offset is checked against the bytes read before the system sees them.
class ShownPicture {
public:
    ShownPicture() = default;
    ~ShownPicture() { Clear(); }
    ShownPicture(const ShownPicture&) = delete;
    ShownPicture& operator=(const ShownPicture&) = delete;

    // Reads the file at path (UTF-8). On failure the picture is empty and reason() says why,
    // without the file's name (a work file's name means nothing to the reader).
    bool Load(const std::string& path);
    void Clear();

    bool empty() const { return kind_ == Kind::kNone; }
    bool metafile() const { return kind_ == Kind::kMetafile; }
    // In pixels: a bitmap's own size; a metafile's frame at 96 pixels per inch (placeable), or
    // the window extent its records set.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& reason() const { return reason_; }

    // Draws the whole picture stretched onto target.
    void Draw(HDC dc, const RECT& target) const;

private:
    enum class Kind { kNone, kBitmap, kMetafile };
    bool LoadBitmap();
    bool LoadMetafile(size_t headerOffset);
    bool LoadDecoded();
    bool ShowPixels(int width, int height, const uint8_t* bgra, bool mayBeTransparent);
    bool Refuse(const char* why);

    Kind kind_ = Kind::kNone;
    std::string bytes_;
    size_t infoOffset_ = 0;  // the BITMAPINFO in bytes_
    size_t bitsOffset_ = 0;  // the pixels in bytes_
    HMETAFILE metafile_ = nullptr;
    HBITMAP blended_ = nullptr;      // a picture with transparent parts, premultiplied
    int originX_ = 0, originY_ = 0;  // a placeable metafile's frame, in its own units
    int extentX_ = 0, extentY_ = 0;
    int width_ = 0, height_ = 0;
    std::string reason_;
};

}  // namespace quire
