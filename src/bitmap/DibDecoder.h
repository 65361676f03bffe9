#pragma once

#include <cstdint>
#include <span>

#include "bitmap/DibHeader.h"
#include "runtime/Status.h"

namespace quire {

struct DibDecodeResult {
    PixelBuffer pixels;  // empty on error
    Status status;
    // True when RLE data stopped before its end-of-bitmap code: the picture is whole in
    // size, and the pixels never reached are the colour table's first entry.
    bool partial = false;
    // True when the rows were stored top row first (a negative height in the header).
    // Metafile records that count source rows from the bottom need it.
    bool topDown = false;
};

// Windows bitmaps of our own reading: a .BMP file ("BM" file header), or a packed bitmap
// (info header, colour table and pixels in one block) as metafile records carry them.
//
// Safe on any input: sizes are checked against the bytes present before any pixel memory
// is allocated. Uncompressed pixels must all be present but for part of the last stored row
// (some writers leave out its padding; missing bytes read as zero); a file cut earlier is an
// error. RLE pixels the data does not set are the first table colour. An RLE bitmap may
// claim at most max(kRleFloorPixels, kRlePixelsPerByte x its data bytes) pixels, and no
// bitmap more than kMaxPixels, so a tiny file never makes a huge picture.
class DibDecoder {
public:
    static constexpr uint64_t kMaxPixels = uint64_t{1} << 26;       // 256 MiB as RGB32
    static constexpr uint64_t kRleFloorPixels = uint64_t{1} << 22;  // 16 MiB as RGB32
    static constexpr uint64_t kRlePixelsPerByte = 1024;

    // True when the bytes start with the "BM" signature of a bitmap file.
    static bool LooksLikeBitmapFile(std::span<const uint8_t> bytes);

    static DibDecodeResult DecodeFile(std::span<const uint8_t> bytes);

    // A packed bitmap. With DibColourUse::kPaletteIndices its colour table holds 16-bit
    // indices into logicalPalette (indices past its end give black).
    // maxPixels lowers the pixel limit further, for a caller with a budget of its own.
    static DibDecodeResult DecodePackedDib(std::span<const uint8_t> bytes,
                                           DibColourUse colourUse = DibColourUse::kRgb,
                                           std::span<const Argb> logicalPalette = {},
                                           uint64_t maxPixels = kMaxPixels);

private:
    static DibDecodeResult DecodePixels(const DibHeader& header, ByteReader pixels,
                                        uint64_t maxPixels);
};

}  // namespace quire
