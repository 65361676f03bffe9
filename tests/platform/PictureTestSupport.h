#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace quire {

class WmfDocument;

namespace test {

// Little-endian bytes for hand-made files.
class LeBytes {
public:
    LeBytes& u8(uint8_t value);
    LeBytes& u16(uint16_t value);
    LeBytes& i16(int16_t value) { return u16(static_cast<uint16_t>(value)); }
    LeBytes& u32(uint32_t value);
    LeBytes& i32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    LeBytes& bytes(std::span<const uint8_t> data);
    LeBytes& bytes(std::initializer_list<uint8_t> data);
    LeBytes& bgrx(QRgb colour);  // an RGBQUAD
    std::vector<uint8_t> take() { return std::move(data_); }
    const std::vector<uint8_t>& data() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

// A packed bitmap with a 40-byte header (negative height for top-down), a colour table and
// the given pixel bytes.
std::vector<uint8_t> PackedDib(int width, int height, int bitCount, uint32_t compression,
                               const std::vector<QRgb>& palette,
                               const std::vector<uint8_t>& pixels);
// A .BMP file: the 14-byte file header in front of a packed bitmap.
std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& packedDib, size_t colourTableBytes,
                             size_t headerBytes = 40);

// A 16-bit metafile put together record by record; the header's size, object count and
// largest record are filled in.
class WmfBuilder {
public:
    // Adds a placeable header; checksumDelta != 0 spoils its checksum.
    WmfBuilder& placeable(int16_t left, int16_t top, int16_t right, int16_t bottom,
                          uint16_t unitsPerInch, uint16_t checksumDelta = 0);
    WmfBuilder& objects(uint16_t count);
    // A record whose parameters are 16-bit words.
    WmfBuilder& record(uint16_t function, std::initializer_list<int> words);
    WmfBuilder& record(uint16_t function, const std::vector<uint8_t>& parameters);
    std::vector<uint8_t> build(bool withEof = true) const;

private:
    bool placeable_ = false;
    int16_t box_[4] = {};
    uint16_t unitsPerInch_ = 0;
    uint16_t checksumDelta_ = 0;
    uint16_t objects_ = 0;
    std::vector<std::vector<uint8_t>> records_;
};

std::vector<uint8_t> ReadFileBytes(const QString& path);
QString SharedTestData(const QString& relative);
QString TestData(const QString& relative);

// Renders a metafile into an image of the given size on white.
QImage Render(const WmfDocument& document, QSize size);
// Mean absolute difference per channel (0..255) of two images after both are scaled
// smoothly to the same small size.
double MeanDifference(const QImage& a, const QImage& b, QSize at = QSize(64, 48));
// The part of an image that is not (near) white; null for a blank image.
QImage CropToInk(const QImage& image);
// Share of pixels that are not (near) white.
double InkCoverage(const QImage& image);
// Saves an image under QUIRE_TEST_OUTPUT (when set) for people to look at.
void SaveForInspection(const QImage& image, const QString& name);

}  // namespace test
}  // namespace quire
