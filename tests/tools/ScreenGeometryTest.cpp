#include <gtest/gtest.h>

#include <cmath>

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

// The window on screens of every size and density, under a frame like a window manager's
// (1 pixel at the sides and bottom, a 21-pixel title bar): one scale rule up and down.
TEST(ScreenGeometry, FittingScaleIsTheLargestThatFitsDownToTheSmallestScreen) {
    constexpr FrameExtents frame{1, 21, 1, 1};
    const auto fits = [&](DeviceSize screen, double s) {
        return std::ceil(632 * s) + 2 <= screen.width && std::ceil(453 * s) + 22 <= screen.height;
    };
    const double smallest = *FittingScale(kSmallestFittedScreen, frame, 1.0);
    EXPECT_TRUE(fits(kSmallestFittedScreen, smallest));
    EXPECT_FALSE(fits(kSmallestFittedScreen, smallest + 1.0 / 1024));
    struct Case {
        DeviceSize screen;
        double scale;
        std::optional<double> fitted;  // nothing: fits as it is
        bool whole;                    // the whole client area shown, or a part of it scrolled
    };
    for (const Case c : {
             Case{{1920, 1080}, 1.0, std::nullopt, true},
             Case{{634, 475}, 1.0, std::nullopt, true},  // fits to the pixel
             Case{{633, 475}, 1.0, 631.0 / 632, true},   // one pixel short
             Case{{1280, 800}, 2.0, 778.0 / 453, true},  // scaled up, less
             Case{{2560, 1600}, 2.0, std::nullopt, true},
             Case{{600, 400}, 1.0, 378.0 / 453, true},  // scaled down
             Case{{480, 320}, 1.0, 298.0 / 453, true},
             Case{{480, 320}, 0.5, std::nullopt, true},  // already small enough
             Case{{400, 300}, 1.0, smallest, false},     // smaller: part shown, scrolled
             Case{{320, 240}, 1.0, smallest, false},
         }) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.width << "x" << c.screen.height << " at " << c.scale);
        const std::optional<double> fitted = FittingScale(c.screen, frame, c.scale);
        ASSERT_EQ(fitted.has_value(), c.fitted.has_value());
        const double s = fitted.value_or(c.scale);
        if (fitted) {
            // Within a step of the exact quotient, never above it, and whole pixels fit.
            EXPECT_LE(s, *c.fitted + 1e-9);
            EXPECT_GT(s, *c.fitted - 2.0 / 1024);
            EXPECT_LE(s, c.scale);
        }
        EXPECT_EQ(fits(c.screen, s), c.whole);
        // The part shown is the largest that the screen holds whole pixels of.
        const ClientSize shown = ShownClientSize(c.screen, frame, s);
        EXPECT_EQ(shown == (ClientSize{632, 453}), c.whole);
        EXPECT_LE(std::ceil(shown.width * s) + 2, c.screen.width);
        EXPECT_LE(std::ceil(shown.height * s) + 22, c.screen.height);
        if (shown.width < 632) {
            EXPECT_GT(std::ceil((shown.width + 1) * s) + 2, c.screen.width);
        }
        if (shown.height < 453) {
            EXPECT_GT(std::ceil((shown.height + 1) * s) + 22, c.screen.height);
        }
    }
}

// A reader laying out the design at a scale: the client area at 150 % is 948 x 680 (a part of
// a pixel takes the whole pixel, as the fitting counts it), and components that touch in the
// design touch at every scale, whatever the rounding of each one's size.
TEST(ScreenGeometry, DeviceRectsKeepNeighboursTouching) {
    EXPECT_EQ(DevicePixels(kClientWidth, 1.5), 948);
    EXPECT_EQ(DevicePixels(kClientHeight, 1.5), 680);
    EXPECT_EQ(DevicePixels(kClientHeight, 1.0), 453);
    EXPECT_EQ(DeviceRect(TextBoxRect(false), 1.5), (Rect{48, 30, 830, 534}));
    EXPECT_EQ(DeviceRect(Rect{-3, 12, 205, 156}, 1.0), (Rect{-3, 12, 205, 156}));
    for (const double scale : {0.6572265625, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
        SCOPED_TRACE(scale);
        const Rect a = DeviceRect(Rect{39, 392, 105, 25}, scale);
        const Rect b = DeviceRect(Rect{144, 392, 105, 25}, scale);  // right after a
        EXPECT_EQ(a.left + a.width, b.left);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.height, b.height);
        const Rect whole = DeviceRect(Rect{0, 0, kClientWidth, kClientHeight}, scale);
        EXPECT_EQ(whole.width, DevicePixels(kClientWidth, scale));
        EXPECT_EQ(whole.height, DevicePixels(kClientHeight, scale));
    }
}

TEST(ScreenGeometry, ScrollBarsOnlyWhereTheComponentsReachBeyond) {
    const struct {
        const char* what;
        int right, bottom;
        ScrollBars bars;
    } cases[] = {
        // A 400 x 300 client area, bars 17 wide and 15 high.
        {"everything fits", 400, 300, {false, false, 400, 300}},
        {"too wide only", 401, 200, {true, false, 400, 285}},
        {"too tall only", 300, 301, {false, true, 383, 300}},
        {"both", 500, 400, {true, true, 383, 285}},
        {"the vertical bar makes the width too small", 390, 301, {true, true, 383, 285}},
        {"the horizontal bar makes the height too small", 401, 290, {true, true, 383, 285}},
        {"fits exactly beside the other bar", 383, 301, {false, true, 383, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScrollBarsFor(c.right, c.bottom, 400, 300, 17, 15), c.bars);
    }
}

}  // namespace
}  // namespace quire
