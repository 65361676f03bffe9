#include "bitmap/RleDecoder.h"

#include <algorithm>

#include "bitmap/ByteReader.h"
#include "bitmap/DibHeader.h"
#include "bitmap/PixelBuffer.h"

namespace quire {
namespace {

// Escape codes that follow a zero count byte.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

// Writes pixels of one stored row, dropping those right of the edge. x may pass the width
// (the stream asked for more) but is held at it, so it can never overflow.
class RowWriter {
public:
    RowWriter(const DibHeader& header, PixelBuffer& image) : header_(header), image_(image) {
        selectRow();
    }
    bool done() const { return row_ >= header_.height; }
    void put(uint8_t index) {
        if (x_ < header_.width) line_[x_++] = header_.colours[index];
    }
    void advance(int dx, int dy) {
        x_ = std::min(header_.width, x_ + dx);
        if (dy != 0) {
            row_ += dy;
            selectRow();
        }
    }
    void nextLine() {
        x_ = 0;
        ++row_;
        selectRow();
    }

private:
    void selectRow() {
        if (done()) return;
        const int y = header_.topDown ? row_ : header_.height - 1 - row_;
        line_ = image_.row(y);
    }
    const DibHeader& header_;
    PixelBuffer& image_;
    Argb* line_ = nullptr;
    int x_ = 0;
    int row_ = 0;  // stored row, 0 = first in the data
};

}  // namespace

bool RleDecoder::Decode(const DibHeader& header, ByteReader data, PixelBuffer& image) {
    std::fill(image.pixels().begin(), image.pixels().end(), header.firstColour);
    const bool fourBit = header.compression == DibCompression::kRle4;
    RowWriter writer(header, image);
    while (!writer.done()) {
        if (!data.has(2)) return false;
        const uint8_t count = data.u8();
        const uint8_t value = data.u8();
        if (count > 0) {
            // Encoded run: count pixels of one index, or of two alternating 4-bit indices.
            for (int i = 0; i < count; ++i)
                writer.put(fourBit ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        switch (value) {
            case kEndOfLine:
                writer.nextLine();
                break;
            case kEndOfBitmap:
                return true;
            case kDelta: {
                if (!data.has(2)) return false;
                const uint8_t dx = data.u8();
                const uint8_t dy = data.u8();
                writer.advance(dx, dy);
                break;
            }
            default: {
                // Absolute run of `value` indices, padded to a 16-bit boundary.
                const size_t byteCount = fourBit ? (value + 1u) / 2 : value;
                const auto bytes = data.bytesUpTo(byteCount + (byteCount & 1));
                for (int i = 0; i < value; ++i) {
                    const size_t at = fourBit ? size_t(i) / 2 : size_t(i);
                    if (at >= bytes.size()) return false;
                    const uint8_t byte = bytes[at];
                    writer.put(fourBit ? ((i % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte);
                }
                break;
            }
        }
    }
    return true;
}

}  // namespace quire
