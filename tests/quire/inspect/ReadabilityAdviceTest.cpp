// The rules of what makes a book hard to read: the contrast of its colours and the room its
// pictures get.
#include <gtest/gtest.h>

#include <string>

#include "container/ColourNames.h"
#include "quire/inspect/ReadabilityAdvice.h"

namespace quire {
namespace {

// For each colour pair, checks ContrastRatio against the table to 0.01 and the warning against two
// thresholds: 3:1 when only the title and subtitle are judged, 4.5:1 when the instruction line is
// judged too.
TEST(ReadabilityAdvice, ContrastOfTheSixteenColoursDecidesTheWarning) {
    struct Case {
        const char* window;
        const char* text;
        double ratio;      // the guidelines' ratio, to two decimals
        bool warned;       // title and subtitle alone: below 3:1
        bool warnedSmall;  // the instruction line shows too: below 4.5:1
    };
    // White on gray (3.95) lies between the two limits, so only the judgement that includes the
    // instruction line warns; every pair at or above 4.5 is silent both ways.
    const Case cases[] = {
        {"white", "black", 21.00, false, false}, {"black", "white", 21.00, false, false},
        {"navy", "white", 16.01, false, false},  {"white", "navy", 16.01, false, false},
        {"yellow", "blue", 8.00, false, false},  {"silver", "maroon", 6.02, false, false},
        {"white", "gray", 3.95, false, true},  // enough for large letters only
        {"black", "gray", 5.32, false, false},   {"gray", "black", 5.32, false, false},
        {"white", "red", 4.00, false, true},  // 3.998: said as 3.9:1, never as 4.0:1
        {"navy", "purple", 1.70, true, true},    {"silver", "gray", 2.17, true, true},
        {"blue", "black", 2.44, true, true},     {"yellow", "white", 1.07, true, true},
        {"lime", "aqua", 1.09, true, true},      {"white", "white", 1.00, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + c.window);
        // LookUpColour's result is dereferenced unchecked, so every name in the table must be one
        // it knows; the window colour is passed first.
        const double ratio = ContrastRatio(*LookUpColour(c.window), *LookUpColour(c.text));
        EXPECT_NEAR(ratio, c.ratio, 0.01);
        EXPECT_EQ(!ColourContrastWarning(c.window, c.text, false, false).empty(), c.warned);
        EXPECT_EQ(!ColourContrastWarning(c.window, c.text, true, false).empty(), c.warnedSmall);
        // A background picture covers the window colour: the pair is not what is read.
        EXPECT_EQ(ColourContrastWarning(c.window, c.text, true, true), "");
    }
    // A ratio just under the limit never reads as the limit.
    EXPECT_EQ(ColourContrastWarning("white", "red", true, false),
              "the text colour \"red\" on the window colour \"white\" has a contrast of 3.9:1, "
              "less than the 4.5:1 the instruction line's small letters need to be read easily");
    // 2.17 is printed as 2.1, as 3.998 is printed as 3.9: the shown ratio is cut to one decimal,
    // not rounded. The limit named here is 3.0:1 because the instruction line is not judged.
    EXPECT_EQ(ColourContrastWarning("silver", "gray", false, false),
              "the text colour \"gray\" on the window colour \"silver\" has a contrast of 2.1:1, "
              "less than the 3.0:1 the title and subtitle need to be read easily");
    // A name the reader does not know is a problem of its own, not a contrast.
    EXPECT_EQ(ColourContrastWarning("Navy", "navy", false, false), "");
}

// A chapter picture's room is 199 x 150 and a background's is 632 x 453. A bitmap warns only when
// it is more than twice its room: 398 x 299 passes and 800 x 600 warns. A metafile is never warned
// of for size, but is still warned of when it is too wide.
TEST(ReadabilityAdvice, PictureRoomWarnsOfPicturesFarLargerThanTheirRoom) {
    struct Case {
        const char* what;
        JudgedRole role;
        bool metafile;
        int width, height;
        std::string warning;  // "" for none
    };
    // 700 x 100, brought to the 150-pixel height, becomes 1050 x 150, past the window's 632, so
    // its sides are cut; 632 x 150 fits exactly. Sounds and a 0 x 0 size get no warning.
    const Case cases[] = {
        {"a chapter picture at its size", JudgedRole::kChapterPicture, false, 199, 150, ""},
        {"twice its room", JudgedRole::kChapterPicture, false, 398, 299, ""},
        {"more than twice its room", JudgedRole::kChapterPicture, false, 800, 600,
         "is 800 x 600 pixels, shown 199 x 150 above the chapter text; the reader shrinks it by "
         "dropping whole rows and columns, so fine detail breaks up: a picture of about "
         "199 x 150 shows better and makes a smaller book"},
        {"a large metafile is drawn to its room", JudgedRole::kChapterPicture, true, 8000, 6000,
         ""},
        {"as wide as the window", JudgedRole::kChapterPicture, false, 632, 150, ""},
        {"wider than the window", JudgedRole::kChapterPicture, false, 700, 100,
         "is shown 1050 x 150 pixels, wider than the window (632): its sides are cut off"},
        {"a wide metafile is cut too", JudgedRole::kChapterPicture, true, 700, 100,
         "is shown 1050 x 150 pixels, wider than the window (632): its sides are cut off"},
        {"too tall to be seen", JudgedRole::kChapterPicture, false, 1, 200,
         "is 1 x 200 pixels, so much taller than wide that the reader shows nothing of it"},
        {"a background of the window's size", JudgedRole::kBackground, false, 632, 453, ""},
        {"a background twice as wide", JudgedRole::kBackground, false, 1264, 906, ""},
        {"a background far wider", JudgedRole::kBackground, false, 2000, 1500,
         "is 2000 x 1500 pixels, shown 632 x 453 as the window's background; the reader shrinks "
         "it by dropping whole rows and columns, so fine detail breaks up: a picture of about "
         "632 x 453 shows better and makes a smaller book"},
        {"a background metafile", JudgedRole::kBackground, true, 2000, 1500, ""},
        {"sounds have no room", JudgedRole::kChapterSound, false, 2000, 1500, ""},
        {"no size told", JudgedRole::kChapterPicture, false, 0, 0, ""},
    };
    // Each case is a pure call with no files, so the cases do not depend on one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PictureRoomWarning(c.role, c.metafile, c.width, c.height), c.warning);
    }
}

// Only an empty title or one of blanks alone (spaces, tabs) is warned of; surrounding blanks
// around real text, as in " 1 ", are accepted.
TEST(ReadabilityAdvice, OnlyABlankChapterTitleIsWarnedOf) {
    EXPECT_NE(ChapterTitleWarning(""), "");
    EXPECT_NE(ChapterTitleWarning("  \t"), "");
    EXPECT_EQ(ChapterTitleWarning("A"), "");
    EXPECT_EQ(ChapterTitleWarning(" 1 "), "");
}

}  // namespace
}  // namespace quire
