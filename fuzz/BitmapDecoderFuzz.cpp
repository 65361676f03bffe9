// Bitmap decoding on any bytes: as a .BMP file and as a packed bitmap with palette-index
// colours, the way metafile records carry them. A decoded picture must have the size its
// header gave and every pixel readable.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/pictures/BitmapDecoder.h"

namespace {

void Touch(const quire::BitmapDecodeResult& result) {
    if (!result.status.ok()) {
        if (!result.image.isNull()) std::abort();  // an error never comes with a picture
        return;
    }
    const QImage& image = result.image;
    if (image.isNull()) std::abort();
    uint32_t sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) sum += line[x];
    }
    // Branch on the sum so that a read of uninitialised pixels would matter to MSan.
    if (sum == 0x12345678u) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Touch(quire::BitmapDecoder::DecodeFile(bytes));
    static const QRgb palette[] = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)};
    Touch(quire::BitmapDecoder::DecodePackedDib(bytes, quire::DibColourUse::kPaletteIndices,
                                                palette));
    return 0;
}
