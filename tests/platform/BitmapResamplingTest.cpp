#include "platform/pictures/BitmapResampling.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <set>

namespace quire {
namespace {

// Every pixel a distinct colour: its source column and row can be read back.
QImage Numbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

TEST(BitmapResamplingTest, NoBitmapAndZeroSizes) {
    const QImage source = Numbered(4, 4);
    EXPECT_TRUE(ResampleNearest(QImage(), QRect(0, 0, 4, 4), 10, 10).isNull());
    EXPECT_TRUE(ResampleNearest(source, source.rect(), 0, 150).isNull());
    EXPECT_TRUE(ResampleNearest(source, source.rect(), 10, 0).isNull());
    EXPECT_TRUE(ResampleNearest(source, QRect(10, 10, 4, 4), 10, 10).isNull());
}

TEST(BitmapResamplingTest, SameSizeIsAnExactCopy) {
    const QImage source = Numbered(61, 37);
    EXPECT_EQ(ResampleNearest(source, source.rect(), 61, 37), source);
}

// Each target row and column comes whole from one source row and column, in order: a
// shrink drops some, an enlargement repeats them; no colour is ever made by blending.
TEST(BitmapResamplingTest, WholeRowsAndColumnsDroppedOrRepeated) {
    const QImage source = Numbered(200, 150);
    for (const QSize target : {QSize(632, 453), QSize(63, 45), QSize(199, 150), QSize(1, 1),
                               QSize(200, 300), QSize(7, 150)}) {
        SCOPED_TRACE(std::to_string(target.width()) + "x" + std::to_string(target.height()));
        const QImage result =
            ResampleNearest(source, source.rect(), target.width(), target.height());
        ASSERT_EQ(result.size(), target);
        int lastColumn = -1;
        for (int x = 0; x < target.width(); ++x) {
            const int column = qRed(result.pixel(x, 0));
            EXPECT_GE(column, lastColumn);
            lastColumn = column;
            for (int y = 1; y < target.height(); ++y) ASSERT_EQ(qRed(result.pixel(x, y)), column);
        }
        int lastRow = -1;
        for (int y = 0; y < target.height(); ++y) {
            const int row = qGreen(result.pixel(0, y));
            EXPECT_GE(row, lastRow);
            lastRow = row;
            for (int x = 0; x < target.width(); ++x) {
                ASSERT_EQ(qGreen(result.pixel(x, y)), row);
                ASSERT_EQ(qBlue(result.pixel(x, y)), 77);
            }
        }
        // A shrink keeps columns spread over the whole width, never only one end.
        if (target.width() > 1) {
            EXPECT_LT(qRed(result.pixel(0, 0)), 200 / target.width() + 1);
            EXPECT_GE(qRed(result.pixel(target.width() - 1, 0)), 200 - 200 / target.width() - 1);
        }
    }
}

TEST(BitmapResamplingTest, NoBlendingOnRandomPictures) {
    QImage source(97, 61, QImage::Format_RGB32);
    std::set<QRgb> colours;
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = 0xFF000000u | (random->generate() & 0xFFFFFF);
            source.setPixel(x, y, colour);
            colours.insert(colour);
        }
    const QImage result = ResampleNearest(source, source.rect(), 632, 453);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) ASSERT_TRUE(colours.count(result.pixel(x, y)));
}

TEST(BitmapResamplingTest, SourceRectangleAndOtherFormats) {
    const QImage source = Numbered(10, 10);
    const QImage part = ResampleNearest(source, QRect(2, 3, 4, 4), 4, 4);
    EXPECT_EQ(part, source.copy(2, 3, 4, 4));
    // An indexed picture comes back in 32-bit pixels with the same colours.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage wide = ResampleNearest(indexed, indexed.rect(), 4, 1);
    EXPECT_EQ(wide.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(3, 0), qRgb(0, 0, 255));
    // So does one kept at its own size.
    const QImage same = ResampleNearest(indexed, indexed.rect(), 2, 1);
    EXPECT_EQ(same.format(), QImage::Format_RGB32);
    EXPECT_EQ(same.pixel(1, 0), qRgb(0, 0, 255));
    // Alpha is kept.
    QImage translucent(1, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(10, 20, 30, 40));
    EXPECT_EQ(ResampleNearest(translucent, translucent.rect(), 2, 2).pixel(1, 1),
              qRgba(10, 20, 30, 40));
}

}  // namespace
}  // namespace quire
