/*
 * Parses a device-independent bitmap's info header into a DibHeader. It reads the size field and
 * sorts the header into core, OS/2 2.x or Windows form, then reads that form's fields through a
 * sub-reader capped at 124 bytes. It then checks the bit count, dimensions and compression,
 * settles the channel masks, and reads or skips the colour table. The table is limited by the
 * caller's colourTableEnd and by the bytes left. CheckCompression and ReadTableEntry serve Parse
 * alone.
 */
#include "bitmap/DibHeader.h"

#include <algorithm>
#include <string>

#include "bitmap/ByteReader.h"

namespace quire {
namespace {

// Header sizes with a meaning of their own. Any size from 16 to 64 that is not a Windows
// form is an OS/2 2.x header, whose fields start like the Windows ones.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV2HeaderSize = 52;  // adds red, green and blue masks
constexpr uint32_t kV3HeaderSize = 56;  // adds the alpha mask
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kOs2MaxHeaderSize = 64;

// Largest width or height accepted. The decoder applies a pixel budget as well; this bound
// keeps every size computation far from overflow.
constexpr int64_t kMaxDimension = 1 << 16;

// Compression codes of the header.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;  // OS/2 2.x: one-dimensional Huffman for 1-bit pixels
constexpr uint32_t kBiJpeg = 4;       // OS/2 2.x: 24-bit RLE
constexpr uint32_t kBiPng = 5;
constexpr uint32_t kBiAlphaBitfields = 6;

// A known code with the wrong depth breaks out of the switch to a Corrupt status. Formats held in
// another encoding and unknown codes give Unsupported, as do the OS/2 meanings of codes 3 and 4.
Status CheckCompression(uint32_t code, int bitCount, bool os2, DibCompression& compression) {
    switch (code) {
        case kBiRgb:
            compression = DibCompression::kNone;
            return Status::Ok();
        case kBiRle8:
            if (bitCount != 8) break;
            compression = DibCompression::kRle8;
            return Status::Ok();
        case kBiRle4:
            if (bitCount != 4) break;
            compression = DibCompression::kRle4;
            return Status::Ok();
        case kBiBitfields:
            if (os2 && bitCount == 1)
                return Status::Unsupported("Huffman-compressed OS/2 bitmaps are not supported");
            // Windows code 3 continues into code 6: both need 16- or 32-bit pixels and differ only
            // in whether an alpha mask follows a short header.
            [[fallthrough]];
        case kBiAlphaBitfields:
            if (bitCount != 16 && bitCount != 32) break;
            compression = DibCompression::kBitfields;
            return Status::Ok();
        case kBiJpeg:
            if (os2) return Status::Unsupported("24-bit RLE OS/2 bitmaps are not supported");
            return Status::Unsupported("bitmaps holding JPEG data are not supported");
        case kBiPng:
            return Status::Unsupported("bitmaps holding PNG data are not supported");
        default:
            return Status::Unsupported("bitmap compression " + std::to_string(code) +
                                       " is not supported");
    }
    return Status::Corrupt("bitmap compression " + std::to_string(code) + " does not go with " +
                           std::to_string(bitCount) + "-bit pixels");
}

Argb ReadTableEntry(ByteReader& reader, size_t entrySize, DibColourUse colourUse,
                    std::span<const Argb> logicalPalette) {
    if (colourUse == DibColourUse::kPaletteIndices) {
        const uint16_t index = reader.u16();
        // For example, index 7 into a 5-entry palette gives black.
        return index < logicalPalette.size() ? logicalPalette[index] : ArgbOf(0, 0, 0);
    }
    const uint8_t blue = reader.u8();
    const uint8_t green = reader.u8();
    const uint8_t red = reader.u8();
    if (entrySize == 4) reader.u8();  // reserved byte of an RGBQUAD
    return ArgbOf(red, green, blue);
}

}  // namespace

Status DibHeader::Parse(ByteReader& reader, DibColourUse colourUse,
                        std::span<const Argb> logicalPalette, size_t colourTableEnd,
                        DibHeader& header) {
    // Cleared first, so a failed parse never leaves fields of an earlier header behind.
    header = DibHeader();
    const size_t start = reader.position();
    const uint32_t size = reader.u32();
    if (!reader.ok()) return Status::Corrupt("the bitmap header is cut off");
    // Refuses sizes below 12 and from 13 to 15, which are too long for a core header yet too short
    // for the OS/2 2.x fields.
    if (size < kCoreHeaderSize || (size > kCoreHeaderSize && size < 16))
        return Status::Corrupt("bitmap header size " + std::to_string(size) +
                               " is not a known form");
    // Because size is at least 12 here, size minus 4 cannot wrap.
    if (!reader.has(size - 4)) return Status::Corrupt("the file ends inside the bitmap header");
    // The cap stops a huge header size from widening the field reader. The reads below stay inside
    // the bytes each form holds.
    ByteReader fields = reader.sub(start + 4, std::min<uint32_t>(size, kV5HeaderSize) - 4);
    // The outer reader moves past the whole header, including anything beyond 124 bytes, so the
    // colour table is read from start plus size.
    reader.skip(size - 4);

    const bool core = size == kCoreHeaderSize;
    // For example, size 64 is OS/2 2.x. Sizes 40, 52 and 56 are Windows, and so are 108 and 124,
    // which exceed 64.
    const bool os2 = !core && size <= kOs2MaxHeaderSize && size != kInfoHeaderSize &&
                     size != kV2HeaderSize && size != kV3HeaderSize;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t compressionCode = kBiRgb;
    uint32_t coloursUsed = 0;
    if (core) {
        // Core sizes are unsigned 16-bit, so a core height is never negative and its rows are
        // always bottom-up.
        width = fields.u16();
        height = fields.u16();
        fields.u16();  // planes
        header.bitCount = fields.u16();
    } else {
        width = fields.i32();
        height = fields.i32();
        fields.u16();  // planes
        header.bitCount = fields.u16();
        // Fields a short OS/2 2.x header leaves out keep their defaults: compression 0, no image
        // size and no colour count.
        if (size >= 20) compressionCode = fields.u32();
        if (size >= 24) header.imageSize = fields.u32();
        if (size >= 36) {
            fields.skip(8);  // resolution
            coloursUsed = fields.u32();
        }
        if (size >= kV2HeaderSize && !os2) {
            // Offset 36 in the field reader is header byte 40, where the masks follow the 40 bytes
            // of basic fields.
            fields.seek(kInfoHeaderSize - 4);
            for (int i = 0; i < 3; ++i) header.masks[i] = fields.u32();
            if (size >= kV3HeaderSize) header.masks[3] = fields.u32();
        }
    }

    switch (header.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return Status::Unsupported(std::to_string(header.bitCount) +
                                       "-bit bitmaps are not supported");
    }
    // A negative width is refused, while a negative height means top-down rows. Bounding both to
    // 65536 also lets the later int casts hold.
    if (width <= 0 || width > kMaxDimension)
        return Status::Corrupt("bitmap width " + std::to_string(width) + " is out of range");
    if (height == 0 || height > kMaxDimension || height < -kMaxDimension)
        return Status::Corrupt("bitmap height " + std::to_string(height) + " is out of range");
    header.width = static_cast<int>(width);
    header.topDown = height < 0;
    // The negation happens in 64 bits, where minus 65536 has a positive counterpart.
    header.height = static_cast<int>(height < 0 ? -height : height);
    Status status = CheckCompression(compressionCode, header.bitCount, os2, header.compression);
    if (!status.ok()) return status;

    if (header.compression == DibCompression::kBitfields) {
        // A 40-byte header (or a shorter one) is followed by the masks instead of holding them.
        if (size < kV2HeaderSize) {
            // Masks following a short header come from the outer reader, which already stands past
            // the header, so they sit before the colour table. Alpha-bitfields headers add a
            // fourth.
            for (int i = 0; i < 3; ++i) header.masks[i] = reader.u32();
            if (compressionCode == kBiAlphaBitfields) header.masks[3] = reader.u32();
            if (!reader.ok()) return Status::Corrupt("the file ends inside the colour masks");
        }
        if (header.masks[0] == 0 && header.masks[1] == 0 && header.masks[2] == 0)
            header.masks = {};  // no usable masks: fall back to the standard layout below
    } else {
        header.masks = {};
    }
    // Defaults when no masks apply: 5-5-5 for 16-bit pixels and 8-8-8 for 32-bit, both without
    // alpha. For example, the 16-bit value 0x7FFF is white.
    if (header.masks[0] == 0 && header.masks[1] == 0 && header.masks[2] == 0) {
        if (header.bitCount == 16) header.masks = {0x7C00, 0x03E0, 0x001F, 0};
        if (header.bitCount == 32) header.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    }

    // Core headers store 3-byte triples, other headers 4-byte quads, and metafile palette-index
    // tables 2-byte indices.
    const size_t entrySize = core ? 3 : (colourUse == DibColourUse::kPaletteIndices ? 2 : 4);
    uint64_t entries = 0;
    if (header.paletted()) {
        const uint64_t full = uint64_t{1} << header.bitCount;
        // For example, with 4-bit pixels, a coloursUsed of 0 or 300 gives 16 entries, and a
        // coloursUsed of 5 gives 5.
        entries = (coloursUsed == 0 || coloursUsed > full) ? full : coloursUsed;
    } else {
        // A direct-colour bitmap may carry a table for palette displays; it is skipped.
        entries = coloursUsed;
    }
    if (colourTableEnd != 0) {
        // For example, a pixel offset of 1078 with the reader at 54 leaves room 1024, so at most
        // 256 four-byte entries are read. An offset behind the reader gives room 0 and no table.
        const size_t room =
            colourTableEnd > reader.position() ? colourTableEnd - reader.position() : 0;
        entries = std::min<uint64_t>(entries, room / entrySize);
    }
    // Checked before any entry is read, so a huge coloursUsed fails here rather than after reading
    // partway.
    if (entries > reader.remaining() / entrySize)
        return Status::Corrupt("the file ends inside the colour table");
    if (header.paletted()) {
        // The table always has 256 entries, so every 8-bit index in DecodeIndexedRow lands inside
        // it even when the file stores fewer.
        header.colours.assign(256, ArgbOf(0, 0, 0));
        for (uint64_t i = 0; i < entries; ++i)
            header.colours[i] = ReadTableEntry(reader, entrySize, colourUse, logicalPalette);
        // With no entries, firstColour stays black.
        if (entries > 0) header.firstColour = header.colours[0];
    } else {
        // Multiplying entries by entrySize cannot overflow, since entries was just bounded by
        // remaining() divided by entrySize.
        reader.skip(entries * entrySize);
    }
    return reader.ok() ? Status::Ok() : Status::Corrupt("the file ends inside the colour table");
}

}  // namespace quire
