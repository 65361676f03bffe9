#include "platform/pictures/BitmapDecoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "platform/PictureTestSupport.h"

namespace quire {
namespace {

using test::BmpFile;
using test::LeBytes;
using test::PackedDib;
using test::ReadFileBytes;

constexpr QRgb kFirst = 0xFF0A141E;  // the colour table's first entry in the RLE cases
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;

// Rows top to bottom of palette indices, for expected pictures.
QImage FromIndices(const std::vector<std::vector<int>>& rows, const std::vector<QRgb>& palette) {
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, palette[size_t(rows[size_t(y)][size_t(x)])]);
    return image;
}

BitmapDecodeResult Decode(const std::vector<uint8_t>& bytes) {
    return BitmapDecoder::DecodeFile(bytes);
}

void ExpectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << "at " << x << "," << y;
}

// Every bitmap another program wrote decodes to exactly the pixels of its reference.
TEST(BitmapDecoderTest, SharedBitmapsMatchTheirReferences) {
    const QDir dir(test::SharedTestData(QStringLiteral("bmp")));
    const QStringList files = dir.entryList({QStringLiteral("*.bmp")}, QDir::Files);
    ASSERT_GE(files.size(), 9);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const BitmapDecodeResult result = Decode(ReadFileBytes(dir.filePath(file)));
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        EXPECT_FALSE(result.partial);
        QString reference = file;
        reference.replace(QStringLiteral(".bmp"), QStringLiteral(".ref.png"));
        const QImage expected(dir.filePath(reference), "PNG");
        ASSERT_FALSE(expected.isNull());
        ExpectSamePixels(result.image, expected);
    }
}

// RLE8 with an absolute run, an early end of line, a delta that skips a whole row, a run
// past the right edge and an early end of bitmap: all skipped pixels are the first colour.
std::vector<uint8_t> Rle8Case() {
    const std::vector<uint8_t> data = {
        0x03, 0x01,                          // 3 x index 1
        0x00, 0x03, 0x02, 0x03, 0x02, 0x00,  // absolute 2, 3, 2 (+ pad)
        0x00, 0x00,                          // end of line
        0x00, 0x02, 0x04, 0x01,              // delta: 4 right, 1 down
        0x02, 0x03,                          // 2 x index 3
        0x0A, 0x01,                          // 10 x index 1, cut at the edge
        0x00, 0x01,                          // end of bitmap
    };
    return BmpFile(PackedDib(8, 4, 8, 1, {kFirst, kRed, kGreen, kBlue}, data), 16);
}

TEST(BitmapDecoderTest, Rle8GapsAreTheFirstColour) {
    const BitmapDecodeResult result = Decode(Rle8Case());
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_FALSE(result.partial);
    // Stored bottom-up: the first stored row is the bottom one.
    ExpectSamePixels(result.image, FromIndices({{0, 0, 0, 0, 0, 0, 0, 0},
                                                {0, 0, 0, 0, 3, 3, 1, 1},
                                                {0, 0, 0, 0, 0, 0, 0, 0},
                                                {1, 1, 1, 2, 3, 2, 0, 0}},
                                               {kFirst, kRed, kGreen, kBlue}));
}

// RLE4: alternating run, absolute nibbles, delta along the row, then the data just stops.
std::vector<uint8_t> Rle4Case() {
    const std::vector<uint8_t> data = {
        0x05, 0x12,              // 1 2 1 2 1
        0x00, 0x00,              // end of line
        0x00, 0x03, 0x31, 0x20,  // absolute 3 1 2
        0x00, 0x02, 0x01, 0x00,  // delta: 1 right
        0x02, 0x33,              // 3 3
    };
    return BmpFile(PackedDib(7, 3, 4, 2, {kFirst, kRed, kGreen, kBlue}, data), 16);
}

TEST(BitmapDecoderTest, Rle4GapsAndCutDataAreTheFirstColour) {
    const BitmapDecodeResult result = Decode(Rle4Case());
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_TRUE(result.partial);  // no end-of-bitmap code
    ExpectSamePixels(
        result.image,
        FromIndices({{0, 0, 0, 0, 0, 0, 0}, {3, 1, 2, 0, 3, 3, 0}, {1, 2, 1, 2, 1, 0, 0}},
                    {kFirst, kRed, kGreen, kBlue}));
}

// The gaps are the same on every decode, whatever the heap held before (run this test
// under valgrind to see that no pixel is read uninitialised).
TEST(BitmapDecoderTest, RleDecodingIsDeterministic) {
    for (const auto& bytes : {Rle8Case(), Rle4Case()}) {
        std::vector<QImage> images;
        for (int round = 0; round < 3; ++round) {
            // Dirty the heap with a pattern before each decode.
            std::vector<uint8_t> garbage(1 << 16, uint8_t(0x5A + round * 0x31));
            images.push_back(Decode(bytes).image);
        }
        EXPECT_EQ(images[0], images[1]);
        EXPECT_EQ(images[0], images[2]);
    }
}

TEST(BitmapDecoderTest, TopDownRowsAndDirectColourLayouts) {
    struct Case {
        const char* name;
        int bitCount;
        uint32_t compression;
        std::vector<uint32_t> masks;  // after the header for BI_BITFIELDS
        std::vector<uint8_t> row;     // one row of two pixels, padded
        QRgb first, second;
    };
    const std::vector<Case> cases = {
        {"24-bit BGR", 24, 0, {}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}, kRed, kBlue},
        {"32-bit BGRX",
         32,
         0,
         {},
         {0x00, 0xFF, 0x00, 0x99, 0x10, 0x20, 0x30, 0x00},
         kGreen,
         qRgb(0x30, 0x20, 0x10)},
        {"16-bit 5-5-5", 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}, kRed, kBlue},
        {"16-bit 5-6-5",
         16,
         3,
         {0xF800, 0x07E0, 0x001F},
         {0xE0, 0x07, 0x10, 0x84},
         kGreen,
         qRgb(0x84, 0x82, 0x84)},
        {"32-bit masks",
         32,
         3,
         {0x000000FF, 0x0000FF00, 0x00FF0000},
         {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},
         kRed,
         kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows, top-down: the first stored row is the top one.
        std::vector<uint8_t> pixels = c.row;
        std::vector<uint8_t> second(c.row.size(), 0);
        pixels.insert(pixels.end(), second.begin(), second.end());
        LeBytes masks;
        for (uint32_t mask : c.masks) masks.u32(mask);
        std::vector<uint8_t> dib = PackedDib(2, -2, c.bitCount, c.compression, {}, {});
        dib.insert(dib.end(), masks.data().begin(), masks.data().end());
        dib.insert(dib.end(), pixels.begin(), pixels.end());
        const BitmapDecodeResult result = Decode(BmpFile(dib, masks.size()));
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        EXPECT_EQ(result.image.pixel(0, 0), c.first);
        EXPECT_EQ(result.image.pixel(1, 0), c.second);
        EXPECT_EQ(result.image.pixel(0, 1), qRgb(0, 0, 0));
    }
}

// A V5 header with an alpha mask keeps the alpha; a 32-bit bitmap whose alpha is zero
// everywhere was written without it and is shown opaque.
TEST(BitmapDecoderTest, AlphaFromV5HeaderUnlessUnused) {
    auto v5 = [](uint8_t alpha) {
        LeBytes out;
        out.u32(124).i32(1).i32(1).u16(1).u16(32).u32(3).u32(4).i32(0).i32(0).u32(0).u32(0);
        out.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0xFF000000);
        while (out.size() < 124) out.u8(0);
        out.bytes({0x30, 0x20, 0x10, alpha});
        return BmpFile(out.take(), 0, 124);
    };
    const BitmapDecodeResult translucent = Decode(v5(0x80));
    ASSERT_TRUE(translucent.status.ok()) << translucent.status.message();
    EXPECT_EQ(translucent.image.pixel(0, 0), qRgba(0x10, 0x20, 0x30, 0x80));
    const BitmapDecodeResult unused = Decode(v5(0));
    ASSERT_TRUE(unused.status.ok());
    EXPECT_EQ(unused.image.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_FALSE(unused.image.hasAlphaChannel());
}

// An OS/2 2.x header (64 bytes) reads like the Windows one; its palette has 4-byte entries.
TEST(BitmapDecoderTest, Os2VersionTwoHeader) {
    LeBytes out;
    out.u32(64).i32(2).i32(1).u16(1).u16(1).u32(0).u32(0).i32(0).i32(0).u32(2).u32(0);
    while (out.size() < 64) out.u8(0);
    out.bgrx(kRed).bgrx(kBlue);
    out.bytes({0x40, 0, 0, 0});  // pixels 0, 1
    const BitmapDecodeResult result = Decode(BmpFile(out.take(), 8, 64));
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_EQ(result.image.pixel(0, 0), kRed);
    EXPECT_EQ(result.image.pixel(1, 0), kBlue);
}

// A file cut anywhere gives an error or, for RLE data, a partial picture of the full size;
// never a crash or a picture of another size.
TEST(BitmapDecoderTest, EveryTruncationIsAnErrorOrAPartialPicture) {
    const QDir dir(test::SharedTestData(QStringLiteral("bmp")));
    for (const QString& file : dir.entryList({QStringLiteral("*.bmp")}, QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<uint8_t> whole = ReadFileBytes(dir.filePath(file));
        const bool rle = file.startsWith(QStringLiteral("rle"));
        const size_t bitCount = whole[14] == 12 ? whole[24] : whole[28];
        const size_t stride = (61 * bitCount + 31) / 32 * 4;
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
            const BitmapDecodeResult result = Decode(cut);
            if (!result.status.ok()) {
                EXPECT_TRUE(result.image.isNull());
                continue;
            }
            EXPECT_EQ(result.image.size(), QSize(61, 37)) << "cut at " << length;
            if (rle) {
                // Complete only when just the end-of-bitmap code after the last row is lost.
                EXPECT_TRUE(result.partial || length >= whole.size() - 2) << "cut at " << length;
            } else {
                // Only part of the last stored row may be missing.
                EXPECT_LT(whole.size() - length, stride) << "cut at " << length;
            }
        }
    }
}

TEST(BitmapDecoderTest, ImpossibleHeadersAreRefusedBeforeAllocation) {
    struct Case {
        const char* name;
        int32_t width, height;
        uint16_t bitCount;
        uint32_t compression;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"huge uncompressed", 8000, 8000, 24, 0, "ends inside the pixel data"},
        {"huge RLE from a few bytes", 8000, 8000, 8, 1, "cannot come from"},
        {"past the pixel limit", 65536, 65536, 1, 0, "larger than this program accepts"},
        {"width out of range", 0x7FFFFFFF, 1, 8, 0, "width"},
        {"negative width", -5, 1, 8, 0, "width"},
        {"height zero", 5, 0, 8, 0, "height"},
        {"most negative height", 5, INT32_MIN, 8, 0, "height"},
        {"unknown depth", 5, 5, 7, 0, "not supported"},
        {"RLE8 with 4-bit pixels", 5, 5, 4, 1, "does not go with"},
        {"JPEG inside", 5, 5, 24, 4, "not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> dib = PackedDib(c.width, c.height, c.bitCount, c.compression, {},
                                             {0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
        const BitmapDecodeResult result = Decode(BmpFile(dib, 0));
        EXPECT_FALSE(result.status.ok());
        EXPECT_TRUE(result.image.isNull());
        EXPECT_NE(result.status.message().find(c.message), std::string::npos)
            << result.status.message();
    }
}

TEST(BitmapDecoderTest, DamagedFileHeaders) {
    const std::vector<uint8_t> good = Rle8Case();
    struct Case {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no signature", 0, {'P', 'K'}, "no \"BM\" signature"},
        {"pixel offset past the end", 10, {0xFF, 0xFF, 0x00, 0x00}, "past the end of the file"},
        {"header size unknown", 14, {0x05, 0x00, 0x00, 0x00}, "not a known form"},
        {"header size past the end", 14, {0xFF, 0xFF, 0xFF, 0xFF}, "ends inside the bitmap header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.offset));
        const BitmapDecodeResult result = Decode(bytes);
        ASSERT_FALSE(result.status.ok());
        EXPECT_NE(result.status.message().find(c.message), std::string::npos)
            << result.status.message();
    }
    // A colour count larger than the depth allows is held to it, so the table is not
    // read past its end; the picture still decodes.
    std::vector<uint8_t> manyColours = good;
    manyColours[14 + 32] = 0xFF, manyColours[14 + 33] = 0xFF, manyColours[14 + 34] = 0xFF;
    EXPECT_TRUE(Decode(manyColours).status.ok());
}

// Packed bitmaps as metafiles carry them, with palette-index colour tables.
TEST(BitmapDecoderTest, PackedBitmapWithPaletteIndices) {
    LeBytes dib;
    dib.u32(40).i32(2).i32(1).u16(1).u16(8).u32(0).u32(4).i32(0).i32(0).u32(2).u32(0);
    dib.u16(1).u16(7);              // table: logical palette entries 1 and 7 (past the end)
    dib.bytes({0x00, 0x01, 0, 0});  // pixels: table entries 0 and 1
    const std::vector<QRgb> logical = {kRed, kGreen, kBlue};
    const BitmapDecodeResult result =
        BitmapDecoder::DecodePackedDib(dib.data(), DibColourUse::kPaletteIndices, logical);
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_EQ(result.image.pixel(0, 0), kGreen);
    EXPECT_EQ(result.image.pixel(1, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace quire
