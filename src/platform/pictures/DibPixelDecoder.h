#pragma once

#include "runtime/Status.h"

class QImage;

namespace quire {

class ByteReader;
class DibHeader;

// Turns the uncompressed pixel rows of a device-independent bitmap (1, 2, 4, 8-bit indices,
// 16 and 32-bit pixels with channel masks, 24-bit BGR) into an image of the header's size,
// which the caller has allocated (RGB32, or ARGB32 when the header has an alpha mask).
// Stored rows are padded to 4 bytes and run bottom-up unless the header says top-down.
// Bytes missing at the end of the data read as zero; the caller decides how many may be
// missing.
class DibPixelDecoder {
public:
    static void Decode(const DibHeader& header, ByteReader pixels, QImage& image);
};

}  // namespace quire
