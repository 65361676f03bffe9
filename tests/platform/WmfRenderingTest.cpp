// The shared metafiles drawn by our player against renderings made once by another
// renderer (libwmf's wmf2gd; the commands are in tests/data/pictures/README.md).
#include <gtest/gtest.h>

#include <QImage>

#include "platform/PictureTestSupport.h"
#include "platform/pictures/metafile/WmfDocument.h"

namespace quire {
namespace {

struct SharedMetafile {
    const char* file;
    QSize size;        // the picture's own size
    QSize renderSize;  // the size of the reference rendering
};

const SharedMetafile kSharedMetafiles[] = {
    // 9856 x 7210 units at 2540 per inch: 372.5 x 272.5 pixels, rounded up.
    {"lo74-svg-shapes", {373, 273}, {373, 273}},
    // 4999 x 3749 units at 1200 per inch.
    {"ink122-shapes", {400, 300}, {400, 300}},
    // No placeable header: the window extent is the size.
    {"derived-nonplaceable-lo74-svg-shapes", {9856, 7210}, {373, 273}},
};

class WmfRenderingTest : public ::testing::TestWithParam<SharedMetafile> {};

TEST_P(WmfRenderingTest, SizeAndDrawingMatchAnotherRenderer) {
    const SharedMetafile& shared = GetParam();
    const QString name = QString::fromLatin1(shared.file);
    WmfParseResult parsed = WmfDocument::Parse(
        test::ReadFileBytes(test::SharedTestData(QStringLiteral("wmf/") + name + ".wmf")));
    ASSERT_TRUE(parsed.status.ok()) << parsed.status.message();
    const WmfDocument& document = *parsed.document;
    EXPECT_EQ(document.size(), shared.size);
    EXPECT_FALSE(document.truncated());

    const QImage reference(test::TestData(QStringLiteral("pictures/") + name + ".wmf2gd.png"));
    ASSERT_EQ(reference.size(), shared.renderSize);
    const QImage ours = test::Render(document, shared.renderSize);
    test::SaveForInspection(ours, name + ".ours.png");

    // The other renderer frames the picture by the extent of what is drawn instead of the
    // header's frame, and draws no antialiased edges: a tolerant comparison, once of the
    // whole pictures, once of the drawn parts cropped to their ink.
    const double whole = test::MeanDifference(ours, reference);
    const double cropped = test::MeanDifference(test::CropToInk(ours), test::CropToInk(reference));
    EXPECT_LT(whole, 30) << "whole pictures differ";
    EXPECT_LT(cropped, 12) << "drawings differ";
    EXPECT_NEAR(test::InkCoverage(ours), test::InkCoverage(reference), 0.1);

    // The measure tells a wrong drawing: against a blank picture, or ours upside down or
    // mirrored, it is far above the limits (about 75 and 90 on these files).
    QImage blank(shared.renderSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_GT(test::MeanDifference(blank, reference), 50);
    EXPECT_GT(test::MeanDifference(test::CropToInk(ours.mirrored(false, true)),
                                   test::CropToInk(reference)),
              50);
    EXPECT_GT(test::MeanDifference(test::CropToInk(ours.mirrored(true, false)),
                                   test::CropToInk(reference)),
              50);
}

// Without its placeable header the same drawing takes its frame from the window and draws
// the same picture.
TEST(WmfRenderingTest, PlainMetafileDrawsLikeItsPlaceableForm) {
    WmfParseResult placeable = WmfDocument::Parse(
        test::ReadFileBytes(test::SharedTestData(QStringLiteral("wmf/lo74-svg-shapes.wmf"))));
    WmfParseResult plain = WmfDocument::Parse(test::ReadFileBytes(
        test::SharedTestData(QStringLiteral("wmf/derived-nonplaceable-lo74-svg-shapes.wmf"))));
    ASSERT_TRUE(placeable.status.ok() && plain.status.ok());
    EXPECT_TRUE(placeable.document->placeable());
    EXPECT_FALSE(plain.document->placeable());
    const QImage a = test::Render(*placeable.document, QSize(373, 273));
    const QImage b = test::Render(*plain.document, QSize(373, 273));
    EXPECT_LT(test::MeanDifference(a, b, QSize(373, 273)), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Shared, WmfRenderingTest, ::testing::ValuesIn(kSharedMetafiles),
                         [](const auto& testCase) {
                             std::string name = testCase.param.file;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace quire
