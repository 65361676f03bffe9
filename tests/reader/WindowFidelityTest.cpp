// The window as a person sees it: captions shown exactly, the designed window colour, and the
// frame-aware fitting a small screen needs. Real books in the real Tmain (offscreen platform);
// components are reached by their object names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWindow>

#include "ReaderTestSupport.h"
#include "reader/CaptionLabel.h"
#include "reader/ChapterList.h"
#include "reader/Tmain.h"
#include "reader/WindowPlacement.h"
#include "tools/ScreenGeometry.h"

namespace quire {
namespace {

// The caption as the window system is given it (QWidget::windowTitle() is what the program
// asked for; the window handle's title is what is shown).
QString ShownCaption(Tmain& w) { return w.windowHandle()->title(); }

TEST(WindowCaption, BookAndChapterTitlesAreShownExactly) {
    const std::vector<std::string> titles = {"", "Plan [*] B", "[*][*]", "[*]", "Odd[*"};
    for (const std::string& text : titles) {
        SCOPED_TRACE(text);
        ReaderHarness harness;
        BookSource book = ThreeChapterBook();
        book.title = text;
        book.chapters[1].title = text;
        Tmain& w = harness.OpenBook(book);
        EXPECT_EQ(ShownCaption(w), QString::fromStdString(text));
        harness.ClickChapter(1);
        EXPECT_EQ(ShownCaption(w), QString::fromStdString(text));
        harness.ClickChapter(0);  // the list is hidden: nothing happens
        EXPECT_EQ(ShownCaption(w), QString::fromStdString(text));
    }
}

// A window colour the table does not know leaves the window in the system's window colour,
// the very colour of the list box beside it, as painted.
TEST(WindowColour, UnknownNameKeepsTheListBoxColour) {
    for (const char* name : {"grey", "", "White"}) {
        SCOPED_TRACE(name);
        ReaderHarness harness;
        BookSource book = ThreeChapterBook();
        book.windowColour = name;
        Tmain& w = harness.OpenBook(book);
        const QImage painted = w.grab().toImage();
        auto* list = Part<ChapterList>(w, "chapters");
        // Below the last of three entries the list shows only its background.
        const QPoint inList = list->geometry().bottomRight() - QPoint(20, 10);
        const QPoint onWindow(4, kClientHeight - 4);
        EXPECT_EQ(painted.pixelColor(onWindow), painted.pixelColor(inList));
        EXPECT_EQ(painted.pixelColor(onWindow), QApplication::palette().color(QPalette::Base));
    }
}

struct FitCase {
    const char* name;
    DeviceSize available;
    FrameExtents frame;
    double scale;
    std::optional<double> fitted;  // nothing: the window fits as it is
};

TEST(FittingScale, OnlyAWindowThatDoesNotFitIsScaledAndThenItFitsExactly) {
    const std::vector<FitCase> cases = {
        {"fits at 1", {1024, 768}, {1, 20, 1, 1}, 1.0, std::nullopt},
        {"fits exactly", {634, 474}, {1, 20, 1, 1}, 1.0, std::nullopt},
        {"one pixel short", {634, 473}, {1, 20, 1, 1}, 1.0, 453.0 / 453 - 1.0 / 453},
        {"scale 2 on 1280x800", {1280, 800}, {1, 20, 1, 1}, 2.0, (800.0 - 21) / 453},
        {"scale 2 on 2560x1600", {2560, 1600}, {2, 40, 2, 2}, 2.0, std::nullopt},
        {"narrow screen", {800, 1200}, {0, 0, 0, 0}, 1.5, 800.0 / 632},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fitted = FittingScale(c.available, c.frame, c.scale);
        ASSERT_EQ(fitted.has_value(), c.fitted.has_value());
        if (!fitted) continue;
        EXPECT_LT(*fitted, c.scale);
        EXPECT_NEAR(*fitted, *c.fitted, 2.0 / 453);
        // Whole device pixels, frame included, lie inside the available area.
        EXPECT_LE(std::ceil(kClientWidth * *fitted) + c.frame.left + c.frame.right,
                  c.available.width);
        EXPECT_LE(std::ceil(kClientHeight * *fitted) + c.frame.top + c.frame.bottom,
                  c.available.height);
    }
}

// Title and subtitle stand centred on the window's outer width, frame included, as soon as the
// frame is known; the instruction line on the client width.
TEST(TitleCentring, TitlesFollowTheFrameOnceItIsKnown) {
    ReaderHarness harness;
    Tmain& w = harness.OpenBook(ThreeChapterBook());
    auto* title = Part<CaptionLabel>(w, "title");
    auto* subtitle = Part<CaptionLabel>(w, "subtitle");
    auto* instruct = Part<CaptionLabel>(w, "instruct");
    EXPECT_EQ(title->x(), (kClientWidth - title->width()) / 2);
    const int instructLeft = instruct->x();
    w.placement().FrameKnown(QMargins(5, 20, 3, 1));
    EXPECT_EQ(w.placement().OuterWidth(), kClientWidth + 8);
    EXPECT_EQ(title->x(), (kClientWidth + 8 - title->width()) / 2);
    EXPECT_EQ(subtitle->x(), (kClientWidth + 8 - subtitle->width()) / 2);
    EXPECT_EQ(instruct->x(), instructLeft);
}

}  // namespace
}  // namespace quire
