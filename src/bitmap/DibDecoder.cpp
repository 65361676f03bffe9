/*
 * Turns a bitmap file or a packed bitmap into a PixelBuffer. The file path first takes the pixel
 * offset and header size from the 14-byte file header. Both paths parse the info header and colour
 * table with DibHeader::Parse and end in DecodePixels. DecodePixels checks the claimed size
 * against the pixel budget and the bytes present before allocating, then gives the rows to
 * RleDecoder or DibPixelDecoder. Failures return a DibDecodeResult with empty pixels.
 */
#include "bitmap/DibDecoder.h"

#include <algorithm>
#include <string>

#include "bitmap/ByteReader.h"
#include "bitmap/DibPixelDecoder.h"
#include "bitmap/RleDecoder.h"

namespace quire {
namespace {

constexpr size_t kFileHeaderSize = 14;

std::string SizeText(const DibHeader& header) {
    return std::to_string(header.width) + " x " + std::to_string(header.height);
}

DibDecodeResult Failure(Status status) {
    DibDecodeResult result;
    result.status = std::move(status);
    return result;
}

}  // namespace

bool DibDecoder::LooksLikeBitmapFile(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

DibDecodeResult DibDecoder::DecodeFile(std::span<const uint8_t> bytes) {
    if (!LooksLikeBitmapFile(bytes))
        return Failure(Status::Corrupt("not a Windows bitmap file (no \"BM\" signature)"));
    ByteReader reader(bytes);
    // Offset 10 holds the pixel offset and 14 the info header's size field, so both reads run in
    // sequence and a file under 18 bytes fails here.
    reader.seek(10);
    const uint32_t pixelOffset = reader.u32();
    const uint32_t headerSize = reader.u32();
    if (!reader.ok()) return Failure(Status::Corrupt("the bitmap file header is cut off"));
    // Back to the start of the info header, because DibHeader::Parse reads the size field again
    // itself.
    reader.seek(kFileHeaderSize);

    // The pixel offset bounds the colour table only when it lies past the info header;
    // writers that leave it 0 or wrong get the table the header names.
    const bool offsetPlausible = pixelOffset >= kFileHeaderSize + uint64_t{headerSize};
    // The 64-bit sum in offsetPlausible cannot wrap. For example, a 40-byte header needs a pixel
    // offset of at least 54.
    DibHeader header;
    Status status =
        DibHeader::Parse(reader, DibColourUse::kRgb, {}, offsetPlausible ? pixelOffset : 0, header);
    if (!status.ok()) return Failure(std::move(status));

    size_t pixelStart = reader.position();
    // An offset inside the colour table is ignored and the pixels start where the table ended. An
    // offset past the table skips any gap.
    if (offsetPlausible && pixelOffset >= pixelStart) {
        // Using >= ensures at least one pixel byte lies at or beyond the offset.
        if (pixelOffset >= bytes.size())
            return Failure(Status::Corrupt("the pixel data offset " + std::to_string(pixelOffset) +
                                           " lies past the end of the file"));
        pixelStart = pixelOffset;
    }
    // The pixel reader runs to the end of the file, and DecodePixels trims or checks it.
    return DecodePixels(header, reader.sub(pixelStart, bytes.size() - pixelStart), kMaxPixels);
}

DibDecodeResult DibDecoder::DecodePackedDib(std::span<const uint8_t> bytes, DibColourUse colourUse,
                                            std::span<const Argb> logicalPalette,
                                            uint64_t maxPixels) {
    ByteReader reader(bytes);
    DibHeader header;
    Status status = DibHeader::Parse(reader, colourUse, logicalPalette, 0, header);
    if (!status.ok()) return Failure(std::move(status));
    // The caller's budget can only lower the limit below kMaxPixels, never raise it.
    return DecodePixels(header, reader.sub(reader.position(), reader.remaining()),
                        std::min(maxPixels, kMaxPixels));
}

DibDecodeResult DibDecoder::DecodePixels(const DibHeader& header, ByteReader pixels,
                                         uint64_t maxPixels) {
    // Parse limits both sides to 65536, so the 64-bit product cannot overflow.
    const uint64_t pixelCount = uint64_t(header.width) * uint64_t(header.height);
    if (pixelCount > maxPixels)
        return Failure(Status::Unsupported("a bitmap of " + SizeText(header) +
                                           " pixels is larger than this program accepts"));
    const bool rle =
        header.compression == DibCompression::kRle8 || header.compression == DibCompression::kRle4;
    if (rle) {
        // The header's image size, when it fits, says where the RLE data ends.
        if (header.imageSize != 0 && header.imageSize < pixels.size())
            pixels = pixels.sub(0, header.imageSize);
        // For example, 1000 data bytes give a budget of 1,024,000, which is below the floor of
        // 4,194,304, so the floor applies.
        const uint64_t budget = std::max(kRleFloorPixels, kRlePixelsPerByte * pixels.size());
        if (pixelCount > budget)
            return Failure(Status::Corrupt("an RLE bitmap of " + SizeText(header) +
                                           " pixels cannot come from " +
                                           std::to_string(pixels.size()) + " bytes of data"));
    } else {
        const uint64_t needed = header.stride() * uint64_t(header.height);
        // A shortfall of less than one stride means only the last stored row is short, and
        // DibPixelDecoder pads it with zeros. For example, width 10 at 24 bits has stride 32: 10
        // rows need 320 bytes, and 289 bytes still pass.
        if (pixels.size() < needed && needed - pixels.size() >= header.stride())
            return Failure(Status::Corrupt("the file ends inside the pixel data (" +
                                           std::to_string(pixels.size()) + " of " +
                                           std::to_string(needed) + " bytes present)"));
    }
    // Only an RLE bitmap can reach this with no data; an empty uncompressed one already failed the
    // check above.
    if (pixels.size() == 0) return Failure(Status::Corrupt("the bitmap has no pixel data"));

    DibDecodeResult result;
    result.topDown = header.topDown;
    // Allocation comes after every size check, so the budgets bound the memory requested.
    if (!result.pixels.Allocate(header.width, header.height, header.firstColour))
        return Failure(
            Status::IoError("not enough memory for a bitmap of " + SizeText(header) + " pixels"));
    // Only RLE can stop early at a missing end code, so partial stays false for uncompressed
    // pixels.
    if (rle)
        result.partial = !RleDecoder::Decode(header, pixels, result.pixels);
    else
        DibPixelDecoder::Decode(header, pixels, result.pixels);
    return result;
}

}  // namespace quire
