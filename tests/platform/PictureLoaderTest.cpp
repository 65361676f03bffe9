/*
 * Tests LoadPicture, which reads a file and returns either a picture (bitmap or metafile) or an
 * error message naming the file and the reason. The fixture writes byte vectors into a temporary
 * directory under chosen names, so the same bytes can be tried under different extensions. Its
 * helpers take bytes from the shared test data or have Qt encode them. Tests check that
 * recognisable content wins over the extension and that the extension only picks the reader when
 * the content says nothing. They also check that no partial picture survives a failure, and that
 * pictures draw stretched into a target rectangle.
 */
#include "platform/pictures/PictureLoader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/PictureTestSupport.h"

namespace quire {
namespace {

class PictureLoaderTest : public ::testing::Test {
protected:
    // A failed open is recorded with EXPECT rather than ASSERT because this helper returns a
    // value. The QFile closes when it goes out of scope, so the bytes are on disk before
    // LoadPicture reads the path.
    std::string write(const QString& name, const std::vector<uint8_t>& bytes) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return file.fileName().toStdString();
    }
    std::vector<uint8_t> shared(const QString& relative) {
        return test::ReadFileBytes(test::SharedTestData(relative));
    }
    // Encoding happens in memory with Qt's writers. A failed save is reported and yields an empty
    // vector.
    static std::vector<uint8_t> encoded(const QImage& image, const char* format) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return std::vector<uint8_t>(data.begin(), data.end());
    }
    // QTemporaryDir deletes its directory and every file written into it when the fixture is
    // destroyed.
    QTemporaryDir dir_;
};

// A 2 x 1 GIF: red then black (hand-made; Qt writes no GIF).
const std::vector<uint8_t> kGif = {'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x01,
                                   0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
                                   0x00, 0x00, 0x02, 0x02, 0x44, 0x0A, 0x00, 0x3B};

TEST_F(PictureLoaderTest, KindByExtensionWhenTheContentDoesNotSay) {
    const auto wmf = shared(QStringLiteral("wmf/ink122-shapes.wmf"));
    const auto bmp = shared(QStringLiteral("bmp/bmp8.bmp"));
    // Three spellings of the same extension show that it is matched without regard to case.
    for (const QString& name :
         {QStringLiteral("a.WMF"), QStringLiteral("b.wmf"), QStringLiteral("c.Wmf")}) {
        const PictureLoadResult result = LoadPicture(write(name, wmf));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_TRUE(result.picture.isMetafile());
        EXPECT_EQ(result.picture.size(), QSize(400, 300));
    }
    const PictureLoadResult bitmap = LoadPicture(write(QStringLiteral("d.bmp"), bmp));
    ASSERT_TRUE(bitmap.ok());
    EXPECT_FALSE(bitmap.picture.isMetafile());
    EXPECT_EQ(bitmap.picture.size(), QSize(61, 37));
    // Unknown content: the extension decides which reader refuses it.
    const std::vector<uint8_t> junk(100, 0x42);
    // 100 bytes of 0x42 match no known signature. Named .wmf they reach the metafile reader, whose
    // message mentions "metafile". Named .bmp they reach the bitmap reader, whose message mentions
    // "BM".
    EXPECT_NE(
        LoadPicture(write(QStringLiteral("e.wmf"), junk)).error.indexOf(QStringLiteral("metafile")),
        -1);
    EXPECT_NE(
        LoadPicture(write(QStringLiteral("f.bmp"), junk)).error.indexOf(QStringLiteral("\"BM\"")),
        -1);
}

// Content that plainly is another kind wins over a lying extension.
TEST_F(PictureLoaderTest, ContentWinsOverALyingExtension) {
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct Case {
        QString name;
        std::vector<uint8_t> bytes;
        bool metafile;
        QSize size;
    };
    // In each case the extension disagrees with the content, yet the content decides both the kind
    // and the size.
    const std::vector<Case> cases = {
        {QStringLiteral("bitmap.wmf"), shared(QStringLiteral("bmp/rle8.bmp")), false, {61, 37}},
        {QStringLiteral("metafile.bmp"),
         shared(QStringLiteral("wmf/lo74-svg-shapes.wmf")),
         true,
         {373, 273}},
        {QStringLiteral("plain.BMP"),
         shared(QStringLiteral("wmf/derived-nonplaceable-lo74-svg-shapes.wmf")),
         true,
         {9856, 7210}},
        {QStringLiteral("png.wmf"), encoded(red, "PNG"), false, {3, 2}},
        {QStringLiteral("jpeg.bmp"), encoded(red, "JPEG"), false, {3, 2}},
        {QStringLiteral("gif.bmp"), kGif, false, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PictureLoadResult result = LoadPicture(write(c.name, c.bytes));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.picture.isMetafile(), c.metafile);
        EXPECT_EQ(result.picture.size(), c.size);
    }
    // The GIF's two pixels must decode as red then black.
    const PictureLoadResult gif = LoadPicture(write(QStringLiteral("g.gif"), kGif));
    EXPECT_EQ(gif.picture.bitmap().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(gif.picture.bitmap().pixel(1, 0), qRgb(0, 0, 0));
}

TEST_F(PictureLoaderTest, ClearErrorsAndNeverAHalfPicture) {
    auto cutBmp = shared(QStringLiteral("bmp/rgb24.bmp"));
    // Halving a BMP keeps its header but cuts the pixel data. Cutting the WMF to 30 bytes ends it
    // inside its header.
    cutBmp.resize(cutBmp.size() / 2);
    auto cutWmfHeader = shared(QStringLiteral("wmf/ink122-shapes.wmf"));
    cutWmfHeader.resize(30);
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto cutPng = encoded(red, "PNG");
    cutPng.resize(cutPng.size() / 2);
    struct Case {
        QString name;
        std::vector<uint8_t> bytes;
        QString reason;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("empty.bmp"), {}, QStringLiteral("the file is empty")},
        {QStringLiteral("cut.bmp"), cutBmp, QStringLiteral("ends inside the pixel data")},
        {QStringLiteral("cut.wmf"), cutWmfHeader, QStringLiteral("header is cut off")},
        {QStringLiteral("cut.png"), cutPng, QStringLiteral("PNG data cannot be decoded")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PictureLoadResult result = LoadPicture(write(c.name, c.bytes));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.picture.isNull());
        EXPECT_TRUE(result.error.contains(c.reason)) << result.error.toStdString();
        // The message must name both the reason and the file, so a user can tell which file
        // failed.
        EXPECT_TRUE(result.error.contains(c.name)) << result.error.toStdString();
    }
    // This file is never written, so the loader must report that it does not exist rather than
    // call it empty.
    const PictureLoadResult missing =
        LoadPicture(dir_.filePath(QStringLiteral("none.bmp")).toStdString());
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.picture.isNull());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("does not exist")));
}

TEST_F(PictureLoaderTest, PictureDrawsStretchedToItsTarget) {
    const PictureLoadResult bitmap =
        LoadPicture(write(QStringLiteral("a.bmp"), shared(QStringLiteral("bmp/rgb24.bmp"))));
    const PictureLoadResult metafile = LoadPicture(
        write(QStringLiteral("b.wmf"), shared(QStringLiteral("wmf/ink122-shapes.wmf"))));
    ASSERT_TRUE(bitmap.ok() && metafile.ok());
    // Bitmap and metafile go through the same draw call into the rectangle from (50,25) to
    // (150,75).
    for (const Picture& picture : {bitmap.picture, metafile.picture}) {
        QImage canvas(200, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        picture.draw(painter, QRectF(50, 25, 100, 50));
        painter.end();
        // (10,10) lies outside that rectangle, so drawing must leave it white.
        EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 255, 255));  // outside the target
        // Only the target rectangle is measured, and its coverage must exceed 0.2, so the picture
        // really filled it.
        EXPECT_GT(test::InkCoverage(canvas.copy(50, 25, 100, 50)), 0.2);
    }
    // A default-constructed Picture is null and has zero size.
    EXPECT_TRUE(Picture().isNull());
    EXPECT_EQ(Picture().size(), QSize(0, 0));
}

}  // namespace
}  // namespace quire
