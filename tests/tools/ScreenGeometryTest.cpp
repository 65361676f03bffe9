#include <gtest/gtest.h>

#include "tools/ScreenGeometry.h"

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

}  // namespace
}  // namespace quire
