#include "reader-windows/ShownPicture.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

constexpr size_t kFileHeader = 14;       // BITMAPFILEHEADER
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

// PNG, JPEG and GIF: decoded by the system into 32-bit rows, which are drawn as a bitmap is,
// behind a header of their own (top row first, no colour table).
bool ShownPicture::LoadDecoded() {
    DecodedPicture decoded;
    std::string why;
    if (!DecodeWithWic(bytes_, kMaxPixels, &decoded, &why)) return Refuse(why.c_str());
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = decoded.width;
    header.biHeight = -decoded.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    bytes_.assign(reinterpret_cast<const char*>(&header), sizeof header);
    bytes_ += decoded.pixels;
    infoOffset_ = 0;
    bitsOffset_ = sizeof header;
    width_ = decoded.width;
    height_ = decoded.height;
    kind_ = Kind::kBitmap;
    // Transparent parts show the window behind them, as the Linux reader draws them: such a
    // picture is kept as a premultiplied bitmap of the system's and blended where it is drawn.
    bool opaque = true;
    for (size_t at = 3; at < decoded.pixels.size() && opaque; at += 4)
        opaque = uint8_t(decoded.pixels[at]) == 0xFF;
    if (opaque) return true;
    void* bits = nullptr;
    blended_ = ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(bytes_.data()),
                                  DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!blended_) return Refuse("there is no memory for the picture");
    auto* out = static_cast<uint8_t*>(bits);
    const auto* in = reinterpret_cast<const uint8_t*>(decoded.pixels.data());
    for (size_t at = 0; at < decoded.pixels.size(); at += 4) {
        const unsigned alpha = in[at + 3];
        for (int c = 0; c < 3; ++c) out[at + c] = uint8_t((in[at + c] * alpha + 127) / 255);
        out[at + 3] = uint8_t(alpha);
    }
    bytes_.clear();
    return true;
}

// An OS/2 bitmap (12-byte core header, 3-byte colour entries) rewritten in the form the drawing
// call takes (40-byte header, 4-byte entries), pixels unchanged. False when it is cut short.
bool ShownPicture::WidenCoreHeader() {
    const size_t size = bytes_.size();
    if (size < kFileHeader + 12) return false;
    const int32_t w = Word(bytes_, kFileHeader + 4);
    const int32_t h = Short(bytes_, kFileHeader + 6);
    const uint16_t bitCount = Word(bytes_, kFileHeader + 10);
    const size_t table = kFileHeader + 12;
    size_t bits = Dword(bytes_, 10);
    uint32_t colours = bitCount <= 8 ? 1u << bitCount : 0;
    // Fewer entries when the pixels start sooner (the table is as long as it is written).
    if (bits >= table && bits <= size)
        colours = std::min<uint32_t>(colours, uint32_t((bits - table) / 3));
    else
        bits = table + size_t(colours) * 3;
    if (table + size_t(colours) * 3 > size || bits > size) return false;
    std::string widened(kFileHeader + 40, '\0');
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&widened[at], &v, 4); };
    const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&widened[at], &v, 2); };
    widened[0] = 'B';
    widened[1] = 'M';
    put32(kFileHeader, 40);
    put32(kFileHeader + 4, uint32_t(w));
    put32(kFileHeader + 8, uint32_t(h));
    put16(kFileHeader + 12, 1);
    put16(kFileHeader + 14, bitCount);
    put32(kFileHeader + 32, colours);
    for (uint32_t i = 0; i < colours; ++i) {
        widened.append(bytes_, table + size_t(i) * 3, 3);
        widened.push_back('\0');
    }
    put32(10, uint32_t(widened.size()));
    widened.append(bytes_, bits, std::string::npos);
    bytes_ = std::move(widened);
    return true;
}

bool ShownPicture::LoadBitmap() {
    if (bytes_.size() >= kFileHeader + 4 && Dword(bytes_, kFileHeader) == 12 && !WidenCoreHeader())
        return Refuse("the bitmap is cut short");
    const size_t size = bytes_.size();
    if (size < kFileHeader + 40) return Refuse("the bitmap is cut short");
    const uint32_t headerSize = Dword(bytes_, kFileHeader);
    if (headerSize < 40 || headerSize > size - kFileHeader)
        return Refuse("the bitmap's header is damaged or of an unknown kind");
    const int32_t w = int32_t(Dword(bytes_, kFileHeader + 4));
    const int32_t h = int32_t(Dword(bytes_, kFileHeader + 8));
    const uint16_t bitCount = Word(bytes_, kFileHeader + 14);
    const uint32_t compression = Dword(bytes_, kFileHeader + 16);
    uint32_t colours = Dword(bytes_, kFileHeader + 32);
    if (w <= 0 || h == 0 || h == std::numeric_limits<int32_t>::min())
        return Refuse("the bitmap has no size");
    const uint64_t rows = uint64_t(h < 0 ? -int64_t(h) : h);
    if (uint64_t(w) * rows > kMaxPixels) return Refuse("the bitmap is too large");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return Refuse("the bitmap's colour depth is not one Windows draws");
    if (compression > 3) return Refuse("the bitmap's compression is not one Windows draws");
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    if (colours > 256 && bitCount <= 8) return Refuse("the bitmap's colour table is damaged");
    // Bit fields follow a 40-byte header as three masks.
    const uint64_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const uint64_t tableEnd = kFileHeader + uint64_t(headerSize) + masks + uint64_t(colours) * 4;
    if (tableEnd > size) return Refuse("the bitmap's colour table is cut short");
    uint64_t bits = Dword(bytes_, 10);
    if (bits < tableEnd || bits >= size) bits = tableEnd;  // a wrong offset: right behind the table
    const uint64_t stride = ((uint64_t(w) * bitCount + 31) / 32) * 4;
    const bool rle = compression == 1 || compression == 2;
    if (!rle && bits + stride * rows > size) {
        // Some writers leave out the last row's padding; fewer bytes than that is a cut file.
        if (bits + stride * rows - stride + (uint64_t(w) * bitCount + 7) / 8 > size)
            return Refuse("the bitmap's pixels are cut short");
        bytes_.resize(size_t(bits + stride * rows), '\0');
    }
    if (rle) {
        // The drawing call reads compressed pixels up to the size the header gives: the bytes
        // that are there.
        const uint32_t held = uint32_t(size - bits);
        std::memcpy(&bytes_[kFileHeader + 20], &held, 4);
    }
    infoOffset_ = kFileHeader;
    bitsOffset_ = size_t(bits);
    width_ = w;
    height_ = int(rows);
    kind_ = Kind::kBitmap;
    return true;
}

bool ShownPicture::LoadMetafile(size_t headerOffset) {
    if (bytes_.size() - headerOffset < 18) return Refuse("the metafile is cut short");
    // The size the header gives, in 16-bit words; some writers count the placeable header in
    // it too, so the system is given no more than the bytes there are.
    const uint64_t held = bytes_.size() - headerOffset;
    const uint64_t length = std::min<uint64_t>(uint64_t(Dword(bytes_, headerOffset + 6)) * 2, held);
    if (length < 18) return Refuse("the metafile is cut short or damaged");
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
    metafile_ = ::SetMetaFileBitsEx(UINT(length),
                                    reinterpret_cast<const BYTE*>(bytes_.data() + headerOffset));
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
