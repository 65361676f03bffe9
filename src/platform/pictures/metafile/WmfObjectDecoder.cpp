/*
 * Turns the parameter bytes of object-creating records into plain drawing-object values. Each
 * decoder reads its fields in record order through a ByteReader over the record's span. Pen,
 * brush, font and palette always produce an object. Region and the two pattern brushes produce
 * nothing when their data fail the checks, and the caller then stores an empty slot. One-bit
 * device-dependent bitmaps go through MonochromeBitmap16. Packed DIBs go to BitmapDecoder with the
 * pixel cap the caller passes.
 */
#include "platform/pictures/metafile/WmfObjectDecoder.h"

#include <algorithm>
#include <cstdlib>

#include "bitmap/ByteReader.h"
#include "platform/pictures/BitmapDecoder.h"
#include "platform/pictures/metafile/WmfTextCodec.h"

namespace quire {
namespace {

// The face name field is at most this many bytes; a name with no zero inside it is cut at this
// limit.
constexpr size_t kFaceNameBytes = 32;
// CREATEPATTERNBRUSH: a 14-byte Bitmap16 header (with an unused bits pointer) and 18
// reserved bytes come before the tile's bits.
constexpr size_t kPatternBrushBitsOffset = 14 + 18;
// Caps either side, so a one-bit tile is at most 4096 by 4096 pixels.
constexpr int kMaxDdbDimension = 4096;  // monochrome bitmaps in old metafiles are small

}  // namespace

WmfPen WmfObjectDecoder::Pen(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    WmfPen pen;
    // The style word packs three fields. For example, 0x0102 gives style 2 (dot), end cap 0x100
    // (square) and join 0 (round).
    const uint16_t style = reader.u16();
    pen.style = style & 0x0F;
    pen.endCap = style & 0x0F00;
    pen.join = style & 0xF000;
    // The value is widened to int before abs, so -32768 becomes 32768 without overflow. A negative
    // width counts the same as a positive one.
    pen.width = std::abs(int{reader.i16()});
    reader.i16();  // the y component of the width is unused
    pen.colour = reader.u32();
    return pen;
}

WmfBrush WmfObjectDecoder::Brush(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    WmfBrush brush;
    const uint16_t style = reader.u16();
    brush.colour = reader.u32();
    brush.hatch = reader.u16();
    // Hatch styles 0..5 are the only hatched brushes kept. A hatched brush with a larger hatch
    // number falls back to a solid brush of its colour.
    switch (style) {
        case WmfBrush::kNull:
            brush.style = WmfBrush::kNull;
            break;
        case WmfBrush::kHatched:
            brush.style = brush.hatch <= 5 ? WmfBrush::kHatched : WmfBrush::kSolid;
            break;
        default:
            // Pattern styles carry no pattern in this record: a solid brush of the colour.
            brush.style = WmfBrush::kSolid;
            break;
    }
    return brush;
}

WmfFont WmfObjectDecoder::Font(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    WmfFont font;
    font.height = reader.i16();
    font.width = reader.i16();
    font.escapement = reader.i16();
    reader.i16();  // orientation: GDI draws by the escapement alone in compatible mode
    font.weight = reader.i16();
    font.italic = reader.u8() != 0;
    font.underline = reader.u8() != 0;
    font.strikeOut = reader.u8() != 0;
    font.charset = reader.u8();
    reader.skip(3);  // output and clip precision, quality
    font.pitchAndFamily = reader.u8();
    // Takes as many of the 32 name bytes as the record still holds. If there is no zero among
    // them, end stays at name.end() and all of the bytes are used.
    const auto name = reader.bytesUpTo(kFaceNameBytes);
    const auto end = std::find(name.begin(), name.end(), uint8_t{0});
    font.face = WmfTextCodec::Decode(name.first(size_t(end - name.begin())), 0);
    return font;
}

WmfPalette WmfObjectDecoder::Palette(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    reader.u16();  // version 0x300
    const uint16_t count = reader.u16();
    WmfPalette palette;
    // A stated count larger than the record is cut to the entries actually present. For example, a
    // count of 256 with 40 bytes left gives 10 colours.
    for (uint16_t i = 0; i < count && reader.has(4); ++i) {
        const uint8_t red = reader.u8();
        const uint8_t green = reader.u8();
        const uint8_t blue = reader.u8();
        reader.u8();  // flags
        palette.colours.push_back(qRgb(red, green, blue));
    }
    return palette;
}

std::optional<WmfRegion> WmfObjectDecoder::Region(std::span<const uint8_t> parameters) {
    ByteReader reader(parameters);
    // These header fields are skipped without checking them; only the scan count is used.
    reader.skip(2 + 2 + 4 + 2);  // next in chain, object type, object count, region size
    const int16_t scanCount = reader.i16();
    reader.i16();    // longest scan
    reader.skip(8);  // bounding rectangle
    // A reader failure within the header, or a negative scan count, rejects the whole region.
    if (!reader.ok() || scanCount < 0) return std::nullopt;
    WmfRegion region;
    int rects = 0;
    for (int scan = 0; scan < scanCount; ++scan) {
        const uint16_t count = reader.u16();
        const int16_t top = reader.i16();
        const int16_t bottom = reader.i16();
        // count is the number of x values in the scan, read as left/right pairs. A count of 4
        // gives two rectangles, and an odd count leaves its last value unread.
        for (int pair = 0; pair < count / 2; ++pair) {
            const int16_t left = reader.i16();
            const int16_t right = reader.i16();
            if (!reader.ok()) return std::nullopt;
            // Empty or inverted rectangles are dropped. Once kMaxRegionRects rectangles have been
            // added, the rest are still read and checked but are not added to the union.
            if (right > left && bottom > top && rects < kMaxRegionRects) {
                region.region += QRect(left, top, right - left, bottom - top);
                ++rects;
            }
        }
        // Each scan ends with its count repeated. This copy is read past but not compared with the
        // first.
        reader.u16();  // the count again
        if (!reader.ok()) return std::nullopt;
    }
    return region;
}

std::optional<WmfBrush> WmfObjectDecoder::DibPatternBrush(std::span<const uint8_t> parameters,
                                                          std::span<const QRgb> logicalPalette,
                                                          uint64_t maxPixels) {
    ByteReader reader(parameters);
    const uint16_t style = reader.u16();
    const uint16_t colourUse = reader.u16();
    if (!reader.ok()) return std::nullopt;
    // A BS_PATTERN brush's bitmap always holds RGB colours.
    const DibColourUse use = (colourUse == 1 && style != WmfBrush::kPattern)
                                 ? DibColourUse::kPaletteIndices
                                 : DibColourUse::kRgb;
    BitmapDecodeResult decoded =
        BitmapDecoder::DecodePackedDib(parameters.subspan(4), use, logicalPalette, maxPixels);
    if (!decoded.status.ok()) return std::nullopt;
    WmfBrush brush;
    brush.style = WmfBrush::kPattern;
    brush.pattern = std::move(decoded.image);
    return brush;
}

std::optional<WmfBrush> WmfObjectDecoder::PatternBrush(std::span<const uint8_t> parameters) {
    // The tile's bits start 32 bytes in, after the Bitmap16 header and the reserved bytes.
    QImage tile = MonochromeBitmap16(parameters, kPatternBrushBitsOffset);
    if (tile.isNull()) return std::nullopt;
    WmfBrush brush;
    brush.style = WmfBrush::kPattern;
    brush.monochrome = true;
    brush.pattern = std::move(tile);
    return brush;
}

QImage WmfObjectDecoder::MonochromeBitmap16(std::span<const uint8_t> bytes, size_t bitsOffset) {
    ByteReader reader(bytes);
    reader.i16();  // type
    const int16_t width = reader.i16();
    const int16_t height = reader.i16();
    const int16_t widthBytes = reader.i16();
    const uint8_t planes = reader.u8();
    const uint8_t bitsPerPixel = reader.u8();
    // Each row must hold at least the bytes its width needs. For example, width 10 needs
    // widthBytes of 2 or more.
    if (!reader.ok() || planes != 1 || bitsPerPixel != 1 || width <= 0 || height <= 0 ||
        width > kMaxDdbDimension || height > kMaxDdbDimension || widthBytes < (width + 7) / 8)
        return {};
    const size_t stride = size_t(widthBytes);
    // The min keeps the length from wrapping below zero when bitsOffset lies past the end of the
    // bytes.
    ByteReader bits = reader.sub(bitsOffset, bytes.size() - std::min(bitsOffset, bytes.size()));
    // Every row must be present. For example, stride 2 and height 8 need 16 bytes from the bits
    // start.
    if (!bits.ok() || !bits.has(stride * size_t(height))) return {};
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull()) return {};
    // Index 0 is black and index 1 is white until a caller sets its own pair; BitBlt and
    // StretchBlt do this.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Each row copies only the bytes the width uses, while the reader advances a full stride. For
    // example, width 10 with stride 4 copies 2 bytes and skips 2 bytes of padding.
    const size_t used = size_t(width + 7) / 8;
    for (int y = 0; y < height; ++y) {  // rows run top-down
        const auto row = bits.bytes(stride);
        std::copy(row.begin(), row.begin() + used, image.scanLine(y));
    }
    return image;
}

}  // namespace quire
