#include "reader-windows/ShownPicture.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "bitmap/DibDecoder.h"
#include "reader-windows/MetafileRecords.h"
#include "reader-windows/WicDecoder.h"
#include "runtime/FileSystem.h"

namespace quire {
namespace {

uint16_t Word(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t Dword(const std::string& b, size_t at) {
    return Word(b, at) | uint32_t(Word(b, at + 2)) << 16;
}
int16_t Short(const std::string& b, size_t at) { return int16_t(Word(b, at)); }

constexpr size_t kPlaceableHeader = 22;  // the placeable metafile header before the metafile
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

}  // namespace

bool ShownPicture::Refuse(const char* why) {
    Clear();
    reason_ = why;
    return false;
}

void ShownPicture::Clear() {
    if (metafile_) ::DeleteMetaFile(metafile_);
    metafile_ = nullptr;
    if (blended_) ::DeleteObject(blended_);
    blended_ = nullptr;
    kind_ = Kind::kNone;
    bytes_.clear();
    width_ = height_ = 0;
}

bool ShownPicture::Load(const std::string& path) {
    Clear();
    reason_.clear();
    if (!ReadWholeFile(path, &bytes_)) return Refuse("the picture could not be read");
    if (bytes_.size() >= 2 && bytes_[0] == 'B' && bytes_[1] == 'M') return LoadBitmap();
    if (bytes_.size() >= kPlaceableHeader && Dword(bytes_, 0) == kPlaceableKey)
        return LoadMetafile(kPlaceableHeader);
    // A metafile without the placeable header: type 1 or 2, header size 9 words.
    if (bytes_.size() >= 18 && Word(bytes_, 0) <= 2 && Word(bytes_, 2) == 9) return LoadMetafile(0);
    if (WicFormatOf(bytes_)) return LoadDecoded();
    return Refuse("it is neither a Windows bitmap, a Windows metafile, PNG, JPEG nor GIF");
}

// PNG, JPEG and GIF: decoded by the system into 32-bit rows.
bool ShownPicture::LoadDecoded() {
    DecodedPicture decoded;
    std::string why;
    if (!DecodeWithWic(bytes_, kMaxPixels, &decoded, &why)) return Refuse(why.c_str());
    const std::string pixels = std::move(decoded.pixels);
    return ShowPixels(decoded.width, decoded.height,
                      reinterpret_cast<const uint8_t*>(pixels.data()), true);
}

// Windows bitmaps through our own decoder, the one the Linux reader draws from: every header
// form, palette, depth and RLE it reads, with its checks, and the same pixels on both systems.
bool ShownPicture::LoadBitmap() {
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes_.data()),
                                        bytes_.size());
    DibDecodeResult decoded = DibDecoder::DecodeFile(file);
    if (!decoded.status.ok()) {
        const std::string why = decoded.status.message();
        return Refuse(why.c_str());
    }
    const PixelBuffer& pixels = decoded.pixels;
    return ShowPixels(pixels.width(), pixels.height(),
                      reinterpret_cast<const uint8_t*>(pixels.pixels().data()), pixels.hasAlpha());
}

// Rows of 32-bit pixels (blue, green, red, alpha), top row first, drawn as a bitmap behind a
// header of their own (no colour table). Transparent parts show the window behind them, as the
// Linux reader draws them: such a picture is kept as a premultiplied bitmap of the system's and
// blended where it is drawn.
bool ShownPicture::ShowPixels(int width, int height, const uint8_t* bgra, bool mayBeTransparent) {
    const size_t count = size_t(width) * size_t(height) * 4;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::string shown(reinterpret_cast<const char*>(&header), sizeof header);
    shown.append(reinterpret_cast<const char*>(bgra), count);
    bytes_ = std::move(shown);
    infoOffset_ = 0;
    bitsOffset_ = sizeof header;
    width_ = width;
    height_ = height;
    kind_ = Kind::kBitmap;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes_.data() + bitsOffset_);
    bool opaque = true;
    for (size_t at = 3; mayBeTransparent && at < count && opaque; at += 4) opaque = in[at] == 0xFF;
    if (opaque) return true;
    void* bits = nullptr;
    blended_ = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(bytes_.data()),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!blended_) return Refuse("there is no memory for the picture");
    auto* out = static_cast<uint8_t*>(bits);
    for (size_t at = 0; at < count; at += 4) {
        const unsigned alpha = in[at + 3];
        for (int c = 0; c < 3; ++c) out[at + c] = uint8_t((in[at + c] * alpha + 127) / 255);
        out[at + 3] = uint8_t(alpha);
    }
    bytes_.clear();
    return true;
}

bool ShownPicture::LoadMetafile(size_t headerOffset) {
    if (bytes_.size() - headerOffset < 18) return Refuse("the metafile is cut short");
    // The size the header gives, in 16-bit words; some writers count the placeable header in
    // it too, so the system is given no more than the bytes there are.
    // The system's player trusts the header's sizes and the records' counts: it is given a
    // checked copy, which ends at the end record and whose header says so.
    const char* damage = nullptr;
    const std::string checked =
        CheckedMetafile(std::string_view(bytes_).substr(headerOffset), &damage);
    if (checked.empty()) return Refuse(damage);
    if (headerOffset == kPlaceableHeader) {
        originX_ = Short(bytes_, 6);
        originY_ = Short(bytes_, 8);
        extentX_ = Short(bytes_, 10) - originX_;
        extentY_ = Short(bytes_, 12) - originY_;
        const int inch = Word(bytes_, 14) ? Word(bytes_, 14) : 1440;
        width_ = int(int64_t(extentX_) * 96 / inch);
        height_ = int(int64_t(extentY_) * 96 / inch);
    } else {
        // The frame the records set: the first SetWindowExt (function 0x020C, y then x).
        for (size_t at = 18; at + 10 <= bytes_.size();) {
            const uint32_t size = Dword(bytes_, at);
            const uint16_t function = Word(bytes_, at + 4);
            if (size < 3 || function == 0) break;
            if (function == 0x020C) {
                extentY_ = Short(bytes_, at + 6);
                extentX_ = Short(bytes_, at + 8);
                break;
            }
            if (uint64_t(size) * 2 > bytes_.size() - at) break;
            at += size_t(size) * 2;
        }
        width_ = extentX_ < 0 ? -extentX_ : extentX_;
        height_ = extentY_ < 0 ? -extentY_ : extentY_;
    }
    metafile_ =
        ::SetMetaFileBitsEx(UINT(checked.size()), reinterpret_cast<const BYTE*>(checked.data()));
    if (!metafile_) return Refuse("the system refuses the metafile");
    bytes_.clear();
    kind_ = Kind::kMetafile;
    return true;
}

void ShownPicture::Draw(HDC dc, const RECT& target) const {
    const int w = target.right - target.left;
    const int h = target.bottom - target.top;
    if (w <= 0 || h <= 0) return;
    if (blended_) {
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, blended_);
        const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::GdiAlphaBlend(dc, target.left, target.top, w, h, source, 0, 0, width_, height_, blend);
        ::SetStretchBltMode(dc, oldMode);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    } else if (kind_ == Kind::kBitmap) {
        const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes_.data() + infoOffset_);
        ::StretchDIBits(dc, target.left, target.top, w, h, 0, 0, width_, height_,
                        bytes_.data() + bitsOffset_, info, DIB_RGB_COLORS, SRCCOPY);
        ::SetStretchBltMode(dc, oldMode);
    } else if (kind_ == Kind::kMetafile) {
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
        ::SetMapMode(dc, MM_ANISOTROPIC);
        if (extentX_ != 0 && extentY_ != 0) {
            ::SetWindowOrgEx(dc, originX_, originY_, nullptr);
            ::SetWindowExtEx(dc, extentX_, extentY_, nullptr);
        }
        ::SetViewportOrgEx(dc, target.left, target.top, nullptr);
        ::SetViewportExtEx(dc, w, h, nullptr);
        ::PlayMetaFile(dc, metafile_);
        ::RestoreDC(dc, saved);
    }
}

}  // namespace quire
