/*
 * Turns uncompressed rows of a bitmap described by a DibHeader into PixelBuffer rows. Decode takes
 * the stored rows in order, maps each to its image row by topDown, and passes it to the row
 * decoder for its depth. Indexed rows look up header.colours and 24-bit rows read blue-green-red
 * triples. Other 16- and 32-bit rows go through per-channel masks, except the plain 8-8-8 layout,
 * which takes a shortcut. With an alpha mask, a final pass decides whether alpha was used.
 */
#include "bitmap/DibPixelDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "bitmap/ByteReader.h"
#include "bitmap/DibHeader.h"
#include "bitmap/PixelBuffer.h"

namespace quire {
namespace {

// One colour channel of a 16- or 32-bit pixel: where its bits are and how to widen them to
// 8 bits (0 maps to 0, the largest value to 255, rounded in between).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    explicit Channel(uint32_t channelMask) : mask(channelMask) {
        if (mask != 0) {
            // For example, mask 0x03E0 gives shift 5 and maximum 31.
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    uint32_t operator()(uint32_t pixel) const {
        if (maximum == 0) return 0;
        const uint64_t value = (pixel & mask) >> shift;
        // Rounds to nearest: the 5-bit value 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
        // The 64-bit product keeps a full 32-bit channel from overflowing.
        return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
    }
};

void DecodeIndexedRow(const DibHeader& header, std::span<const uint8_t> row, Argb* out) {
    const int bits = header.bitCount;
    const Argb* colours = header.colours.data();
    if (bits == 8) {
        // Any byte is a valid index because header.colours holds 256 entries.
        for (int x = 0; x < header.width; ++x) out[x] = colours[row[x]];
        return;
    }
    // For example, 4-bit pixels fit two per byte: pixel 0 sits at shift 4 and pixel 1 at shift 0.
    // A 1-bit pixel 0 sits at shift 7.
    const int perByte = 8 / bits;
    const unsigned valueMask = (1u << bits) - 1;
    for (int x = 0; x < header.width; ++x) {
        const uint8_t byte = row[x / perByte];
        const int shift = 8 - bits * (x % perByte + 1);  // leftmost pixel in the high bits
        out[x] = colours[(byte >> shift) & valueMask];
    }
}

void DecodeMaskedRow(const DibHeader& header, std::span<const uint8_t> row, Argb* out) {
    const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]),
        alpha(header.masks[3]);
    const bool wide = header.bitCount == 32;
    for (int x = 0; x < header.width; ++x) {
        uint32_t pixel;
        if (wide) {
            const size_t at = size_t(x) * 4;
            pixel = uint32_t{row[at]} | (uint32_t{row[at + 1]} << 8) |
                    (uint32_t{row[at + 2]} << 16) | (uint32_t{row[at + 3]} << 24);
        } else {
            const size_t at = size_t(x) * 2;
            pixel = uint32_t{row[at]} | (uint32_t{row[at + 1]} << 8);
        }
        // Without an alpha mask, every pixel is opaque.
        const uint32_t a = alpha.mask != 0 ? alpha(pixel) : 255;
        out[x] = ArgbOf(red(pixel), green(pixel), blue(pixel), a);
    }
}

void DecodeStandard32Row(int width, std::span<const uint8_t> row, Argb* out) {
    for (int x = 0; x < width; ++x) {
        const size_t at = size_t(x) * 4;
        // Bytes are stored blue, green, red, and the fourth byte of each pixel is not read.
        out[x] = ArgbOf(row[at + 2], row[at + 1], row[at]);
    }
}

void DecodeBgrRow(int width, std::span<const uint8_t> row, Argb* out) {
    for (int x = 0; x < width; ++x) {
        const size_t at = size_t(x) * 3;
        out[x] = ArgbOf(row[at + 2], row[at + 1], row[at]);
    }
}

// A 32-bit bitmap whose alpha channel is zero everywhere was written by a program that did
// not fill it in; it is shown opaque rather than invisible.
void MarkAlphaUnlessUnused(PixelBuffer& image) {
    std::vector<Argb>& pixels = image.pixels();
    // Alpha counts as unused only when no pixel has any. One nonzero alpha keeps every value as
    // stored.
    if (std::all_of(pixels.begin(), pixels.end(), [](Argb p) { return AlphaOf(p) == 0; })) {
        for (Argb& p : pixels) p |= 0xFF000000u;
        image.setHasAlpha(false);
    } else {
        image.setHasAlpha(true);
    }
}

}  // namespace

void DibPixelDecoder::Decode(const DibHeader& header, ByteReader pixels, PixelBuffer& image) {
    const size_t stride = static_cast<size_t>(header.stride());
    // Bytes a row's pixels fill without padding. For example, width 10 at 4 bits uses 5 bytes of
    // an 8-byte stride.
    const size_t used = (size_t(header.width) * size_t(header.bitCount) + 7) / 8;
    // The default 8-8-8 layout without alpha skips per-channel masking. A 32-bit header with no
    // usable masks was given exactly this layout by DibHeader::Parse.
    const bool standard32 = header.bitCount == 32 && header.masks[0] == 0xFF0000 &&
                            header.masks[1] == 0x00FF00 && header.masks[2] == 0x0000FF &&
                            header.masks[3] == 0;
    std::vector<uint8_t> shortRow;
    for (int stored = 0; stored < header.height; ++stored) {
        // bytesUpTo never fails, so once the data runs out, the rows come back short or empty.
        std::span<const uint8_t> row = pixels.bytesUpTo(stride);
        if (row.size() < used) {
            // The data ends inside this row: the missing bytes read as zero.
            shortRow.assign(used, 0);
            // The zero-padded copy guarantees the row decoders may read all used bytes.
            std::copy(row.begin(), row.end(), shortRow.begin());
            row = shortRow;
        }
        // Bottom-up storage puts the first stored row at the bottom: with height 4, stored row 0
        // becomes image row 3.
        const int y = header.topDown ? stored : header.height - 1 - stored;
        Argb* out = image.row(y);
        if (header.paletted())
            DecodeIndexedRow(header, row, out);
        else if (header.bitCount == 24)
            DecodeBgrRow(header.width, row, out);
        else if (standard32)
            DecodeStandard32Row(header.width, row, out);
        else
            DecodeMaskedRow(header, row, out);
    }
    // The alpha pass runs only when the header has an alpha mask, which only bitfield compression
    // can supply. All other bitmaps skip it.
    if (header.masks[3] != 0) MarkAlphaUnlessUnused(image);
}

}  // namespace quire
