/*
 * Builds byte images of hand-made bitmap and 16-bit metafile data, renders a WmfDocument onto
 * white, and measures the results for picture tests. LeBytes is the shared little-endian writer:
 * PackedDib, BmpFile and WmfBuilder all append to one and hand its vector over with take().
 * WmfBuilder keeps its settings and each finished record until build() assembles the whole file,
 * so records may be added in any order before build(). MeanDifference, CropToInk and InkCoverage
 * first convert to 32-bit RGB so every pixel is read the same way, and all three share one
 * near-white threshold.
 */
#include "platform/PictureTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include "platform/pictures/metafile/WmfDocument.h"

namespace quire::test {

LeBytes& LeBytes::u8(uint8_t value) {
    data_.push_back(value);
    return *this;
}

// The low byte goes first, e.g. 0x1234 is written as 34 12.
LeBytes& LeBytes::u16(uint16_t value) {
    data_.push_back(uint8_t(value & 0xFF));
    data_.push_back(uint8_t(value >> 8));
    return *this;
}

// Two u16 calls give the full little-endian order, e.g. 0x12345678 becomes 78 56 34 12.
LeBytes& LeBytes::u32(uint32_t value) {
    u16(uint16_t(value & 0xFFFF));
    return u16(uint16_t(value >> 16));
}

LeBytes& LeBytes::bytes(std::span<const uint8_t> data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return *this;
}

LeBytes& LeBytes::bytes(std::initializer_list<uint8_t> data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return *this;
}

LeBytes& LeBytes::bgrx(QRgb colour) {
    return u8(uint8_t(qBlue(colour))).u8(uint8_t(qGreen(colour))).u8(uint8_t(qRed(colour))).u8(0);
}

std::vector<uint8_t> PackedDib(int width, int height, int bitCount, uint32_t compression,
                               const std::vector<QRgb>& palette,
                               const std::vector<uint8_t>& pixels) {
    LeBytes out;
    // The fields add up to the 40 bytes the header is meant to hold, and the image-size field is
    // simply the byte count of pixels.
    out.u32(40).i32(width).i32(height).u16(1).u16(uint16_t(bitCount)).u32(compression);
    // The colour count is palette.size(), and each colour is then written as four bytes.
    out.u32(uint32_t(pixels.size())).i32(2835).i32(2835).u32(uint32_t(palette.size())).u32(0);
    for (QRgb colour : palette) out.bgrx(colour);
    out.bytes(pixels);
    return out.take();
}

std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& packedDib, size_t colourTableBytes,
                             size_t headerBytes) {
    LeBytes out;
    // The file-size field is the 14-byte file header plus the packed bitmap.
    out.u8('B').u8('M').u32(uint32_t(14 + packedDib.size())).u32(0);
    // The pixel offset comes from the caller rather than from the bitmap itself; with a 40-byte
    // header and two colours (8 bytes) it is 14 + 40 + 8 = 62.
    out.u32(uint32_t(14 + headerBytes + colourTableBytes));
    out.bytes(packedDib);
    return out.take();
}

WmfBuilder& WmfBuilder::placeable(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  uint16_t unitsPerInch, uint16_t checksumDelta) {
    placeable_ = true;
    box_[0] = left, box_[1] = top, box_[2] = right, box_[3] = bottom;
    unitsPerInch_ = unitsPerInch;
    checksumDelta_ = checksumDelta;
    return *this;
}

WmfBuilder& WmfBuilder::objects(uint16_t count) {
    objects_ = count;
    return *this;
}

WmfBuilder& WmfBuilder::record(uint16_t function, std::initializer_list<int> words) {
    LeBytes parameters;
    for (int word : words) parameters.u16(uint16_t(word));
    return record(function, parameters.data());
}

// The size field counts 16-bit words: 3 for the 4-byte size and 2-byte function, plus the
// parameters rounded up to whole words. Five parameter bytes are padded to 6, giving 3 + 3 = 6
// words.
WmfBuilder& WmfBuilder::record(uint16_t function, const std::vector<uint8_t>& parameters) {
    std::vector<uint8_t> padded = parameters;
    if (padded.size() % 2) padded.push_back(0);
    LeBytes out;
    out.u32(uint32_t(3 + padded.size() / 2)).u16(function).bytes(padded);
    records_.push_back(out.take());
    return *this;
}

std::vector<uint8_t> WmfBuilder::build(bool withEof) const {
    LeBytes out;
    if (placeable_) {
        LeBytes header;
        // The header written here is 20 bytes, ten words, before the checksum word is added.
        header.u32(0x9AC6CDD7).u16(0);
        for (int16_t value : box_) header.i16(value);
        header.u16(unitsPerInch_).u32(0);
        uint16_t sum = 0;
        // The checksum XORs those ten little-endian words; any nonzero checksumDelta added to it
        // makes it disagree with the header.
        for (size_t i = 0; i < header.size(); i += 2)
            sum ^= uint16_t(header.data()[i] | (header.data()[i + 1] << 8));
        header.u16(uint16_t(sum + checksumDelta_));
        out.bytes(header.data());
    }
    // The count starts at 9, the standard header's own 18 bytes, and never includes the placeable
    // header.
    size_t words = 9;
    // The largest record starts at 3 so the 3-word end record is covered even when no record is
    // added.
    size_t largest = 3;
    for (const auto& record : records_) {
        words += record.size() / 2;
        largest = std::max(largest, record.size() / 2);
    }
    if (withEof) words += 3;
    out.u16(1).u16(9).u16(0x300).u32(uint32_t(words)).u16(objects_).u32(uint32_t(largest)).u16(0);
    for (const auto& record : records_) out.bytes(record);
    // The end record is the bare 3-word minimum: size 3 and function 0.
    if (withEof) out.u32(3).u16(0);
    return out.take();
}

std::vector<uint8_t> ReadFileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty vector, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

QString SharedTestData(const QString& relative) {
    // The macro has to expand to a string literal so it joins with "/" at compile time.
    return QStringLiteral(QUIRE_SHARED_TESTDATA "/") + relative;
}

QString TestData(const QString& relative) { return QStringLiteral(QUIRE_TEST_DATA "/") + relative; }

QImage Render(const WmfDocument& document, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The white fill is what undrawn areas compare against in the ink measures.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting is ended before the image is returned, so every drawing step has reached the image.
    painter.end();
    return image;
}

double MeanDifference(const QImage& a, const QImage& b, QSize at) {
    const QImage small1 = a.convertToFormat(QImage::Format_RGB32)
                              .scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small2 = b.convertToFormat(QImage::Format_RGB32)
                              .scaled(at, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x) {
            const QRgb p = small1.pixel(x, y), q = small2.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    // Each pixel adds up to three channel differences, so the sum is divided by 3 × width ×
    // height. A black image against a white one gives 255.
    return total / (3.0 * at.width() * at.height());
}

namespace {
// A pixel counts as ink when any channel is below 230. (240, 240, 229) is ink, while (240, 240,
// 240) is not.
bool IsInk(QRgb pixel) { return qRed(pixel) < 230 || qGreen(pixel) < 230 || qBlue(pixel) < 230; }
}  // namespace

QImage CropToInk(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The bounds start inverted, so the first ink pixel sets all four of them, and right stays -1
    // only if there is no ink.
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (IsInk(rgb.pixel(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return QImage();
    // A QRect built from two corner points includes both, so the width is right - left + 1.
    return rgb.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

double InkCoverage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int64_t ink = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) ink += IsInk(rgb.pixel(x, y));
    // The result is a fraction from 0 to 1, and the 64-bit count cannot overflow on large images.
    return double(ink) / (double(rgb.width()) * rgb.height());
}

void SaveForInspection(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("QUIRE_TEST_OUTPUT");
    // With the variable unset or empty, nothing is written.
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // QImage::save picks the file format from the suffix of name.
    image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

}  // namespace quire::test
