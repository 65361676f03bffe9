#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/PixelBuffer.h"
#include "runtime/Status.h"

namespace quire {

class ByteReader;

// How the colour table of a device-independent bitmap is stored: RGB entries, or 16-bit
// indices into the logical palette selected where the bitmap is drawn (metafiles only).
enum class DibColourUse { kRgb, kPaletteIndices };

enum class DibCompression { kNone, kRle8, kRle4, kBitfields };

// The description of a device-independent bitmap: its info header (OS/2 core header of 12
// bytes, OS/2 2.x header of 16 to 64 bytes, Windows header of 40 bytes or the later 52, 56,
// 108 and 124-byte forms), its colour masks and its colour table, read little-endian from
// the bytes that follow a bitmap file header or start a packed bitmap in a metafile.
class DibHeader {
public:
    // Reads the header at the reader's position and leaves the reader just past the colour
    // table. A colourTableEnd other than 0 (a bitmap file's pixel offset) limits the table:
    // some writers store fewer entries than the header names. 0 means no limit.
    // Nothing is allocated for pixels here; every size is checked against the format.
    static Status Parse(ByteReader& reader, DibColourUse colourUse,
                        std::span<const Argb> logicalPalette, size_t colourTableEnd,
                        DibHeader& header);

    int width = 0;
    int height = 0;        // always positive; topDown tells the row order
    bool topDown = false;  // rows stored top row first (negative height in the header)
    int bitCount = 0;      // 1, 2, 4, 8, 16, 24 or 32
    DibCompression compression = DibCompression::kNone;
    uint32_t imageSize = 0;  // bytes of pixel data the header claims; 0 when unknown
    // Channel masks of 16- and 32-bit pixels: red, green, blue, alpha (0 = no alpha).
    std::array<uint32_t, 4> masks{};
    // 256 colours for indices of paletted pixels: the colour table, padded with opaque black
    // for indices the table does not reach. Empty for direct-colour bitmaps.
    std::vector<Argb> colours;
    // The colour of pixels an RLE bitmap skips: the first table entry, black without a table.
    Argb firstColour = ArgbOf(0, 0, 0);

    bool paletted() const { return bitCount <= 8; }
    // Bytes in one stored row of uncompressed pixels (rows are padded to 4 bytes).
    uint64_t stride() const { return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4; }
};

}  // namespace quire
