#pragma once

namespace quire {

class ByteReader;
class DibHeader;
class PixelBuffer;

// Expands RLE8 or RLE4 pixel data into a picture of the header's size that the caller
// has allocated. Every pixel the stream does not set (skipped by a delta, left by an early
// end of line or of bitmap, or never reached because the data stops) is the colour table's
// first entry, so the result is the same on every run. Runs that pass the right edge are cut
// there; a delta or line end that passes the last row ends the bitmap.
class RleDecoder {
public:
    // Returns false when the data stopped before an end-of-bitmap code, so the picture may
    // lack pixels the writer meant to set.
    static bool Decode(const DibHeader& header, ByteReader data, PixelBuffer& image);
};

}  // namespace quire
