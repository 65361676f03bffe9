#pragma once

namespace quire {

class ByteReader;
class DibHeader;
class PixelBuffer;

// Turns the uncompressed pixel rows of a device-independent bitmap (1, 2, 4, 8-bit indices,
// 16 and 32-bit pixels with channel masks, 24-bit BGR) into an image of the header's size,
// which the caller has allocated. A picture with an alpha mask is marked as using its alpha,
// unless every pixel's alpha is zero.
// Stored rows are padded to 4 bytes and run bottom-up unless the header says top-down.
// Bytes missing at the end of the data read as zero; the caller decides how many may be
// missing.
class DibPixelDecoder {
public:
    static void Decode(const DibHeader& header, ByteReader pixels, PixelBuffer& image);
};

}  // namespace quire
