/*
 * Checks the screen-geometry helpers against fixed numbers: picture width from a picture's size
 * (none for zero height), centring that rounds toward zero, and the image and bevel frame. It also
 * checks how ChapterText maps raw byte offsets to text positions.
 */
#include <gtest/gtest.h>

#include "reader/ChapterText.h"
#include "reader/ScreenGeometry.h"

namespace quire {
namespace {

TEST(ScreenGeometry, ChapterPictureWidthCutsTheRatioFirst) {
    struct Case {
        int32_t w, h;
        std::optional<int> width;
    };
    for (const Case c : {Case{640, 480, 199}, Case{150, 150, 150}, Case{100, 300, 49},
                         Case{1, 101, 0}, Case{4000, 100, 6000}, Case{10, 0, std::nullopt}}) {
        EXPECT_EQ(ChapterPictureWidth(c.w, c.h), c.width) << c.w << "x" << c.h;
    }
}

TEST(ScreenGeometry, CentringRoundsTowardZero) {
    EXPECT_EQ(CentredLeft(632, 199), 216);
    EXPECT_EQ(CentredLeft(632, 1500), -434);
    EXPECT_EQ(CentredLeft(632, 633), 0);  // -1 / 2 is 0, not -1
    EXPECT_EQ(CentredLeft(632, 635), -1);
    const PictureFrame frame = ChapterPictureFrame(199);
    EXPECT_EQ(frame.image, (Rect{216, 15, 199, 150}));
    EXPECT_EQ(frame.bevel, (Rect{213, 12, 205, 156}));
}

TEST(ChapterText, ByteOffsetsMapToPositions) {
    ChapterText text;
    text.Assign("ab\r\ncd\ref\ngh");
    EXPECT_EQ(text.text(), QString("ab\ncd\nef\ngh"));
    // bytes:     a0 b1 CR2 LF3 c4 d5 CR6 e7 f8 LF9 g10 h11 (end 12)
    const int64_t expected[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int64_t k = 0; k <= 12; ++k) EXPECT_EQ(text.PositionOf(k), expected[k]) << k;
    for (int64_t p : {0, 2, 3, 5, 9, 11}) EXPECT_EQ(text.PositionOf(text.ByteOffsetOf(p)), p);
    // The LF of a CR LF pair has no character of its own. So byte 3 maps to position 3 just as
    // byte 4 does, and ByteOffsetOf(3) returns 4, the byte of c.
    EXPECT_EQ(text.ByteOffsetOf(3), 4);
}

}  // namespace
}  // namespace quire
