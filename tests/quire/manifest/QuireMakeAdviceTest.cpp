// What makes a book hard to read without making it wrong: make gives colours a manifest leaves
// out, and make and check warn of poor contrast, pictures far larger than their room and empty
// chapter titles, and still make and pass the book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

class QuireMakeAdviceTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        WriteFile(Path("one.txt"), "Hello\n");
    }
};

// Each case leaves out one or both colours, and list --json shows what the book got. A missing
// text colour follows the window: white on navy, black on silver. A missing window colour follows
// the text: black behind yellow, white behind maroon. With neither, the book is black on white,
// and colours that are given are kept even as a close pair.
TEST_F(QuireMakeAdviceTest, ColoursLeftOutAreBlackOnWhite) {
    struct Case {
        const char* what;
        std::string colours;  // manifest lines
        const char* window;
        const char* text;
    };
    const Case cases[] = {
        {"neither", "", "white", "black"},
        {"a dark window", "window-colour = \"navy\"\n", "navy", "white"},
        {"a light window", "window-colour = \"silver\"\n", "silver", "black"},
        {"light text", "text-colour = \"yellow\"\n", "black", "yellow"},
        {"dark text", "text-colour = \"maroon\"\n", "white", "maroon"},
        {"both, kept as given", "window-colour = \"teal\"\ntext-colour = \"aqua\"\n", "teal",
         "aqua"},
    };
    // book.toml and book are rewritten in every pass, so each case reads only the book its own
    // manifest made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("book.toml"), "title = \"T\"\n" + c.colours +
                                         "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n");
        ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        ASSERT_EQ(make.exitCode, 0) << make.err;
        ToolRun list = Quire({"list", "book", "--json"});
        // The match takes in the closing quote, so an expected name cannot match inside a longer
        // colour name.
        EXPECT_NE(list.out.find(std::string("\"window_colour\": \"") + c.window + "\""),
                  std::string::npos)
            << list.out;
        EXPECT_NE(list.out.find(std::string("\"text_colour\": \"") + c.text + "\""),
                  std::string::npos)
            << list.out;
    }
    // make's help must state the same default, including where its line breaks.
    ToolRun help = Quire({"make", "--help"});
    EXPECT_NE(help.out.find("default \"white\" and \"black\" (black text on a white\n"),
              std::string::npos)
        << help.out;
}

// Each manifest is one that make should only warn about: the book must still be written, and check
// must exit 0 and end with "book: ok". PictureToolBuilt decides whether the picture-size cases can
// be judged at all.
TEST_F(QuireMakeAdviceTest, MakeAndCheckWarnButNeverRefuse) {
    const bool judged = PictureToolBuilt();
    // The bitmap sizes are picked to reach each picture case. For example, 700 x 100 at 150 pixels
    // high is shown 1050 wide, past the window's 632.
    WriteFile(Path("pics/small.bmp"), BitmapFile(160, 120));
    WriteFile(Path("pics/wide.bmp"), BitmapFile(700, 100));
    WriteFile(Path("pics/large.bmp"), BitmapFile(800, 600));
    WriteFile(Path("pics/cover.bmp"), BitmapFile(1400, 100));
    struct Case {
        const char* what;
        std::string manifest;
        bool needsJudge;
        std::string makeSays;   // after "book.toml:"; "" for no warning at all
        std::string checkSays;  // after "book:"
    };
    // The picture cases put their picture key after this text, so the key falls inside chapter 1's
    // table.
    const std::string chapter = "[[chapter]]\ntitle = \"One\"\ntext = \"one.txt\"\n";
    // The contrast cases compare against two limits: gray on silver, at 2.1:1, fails the title's
    // 3.0:1. Red on white, at 3.9:1, passes that but fails the 4.5:1 of the instruction line,
    // which the manifest turns on with show-instruction.
    const Case cases[] = {
        {"readable colours and a picture of its room's size",
         "title = \"T\"\nwindow-colour = \"navy\"\ntext-colour = \"white\"\n"
         "show-instruction = true\n" +
             chapter + "picture = \"pics/small.bmp\"\n",
         false, "", ""},
        {"colours too close for the title",
         "title = \"T\"\nwindow-colour = \"silver\"\ntext-colour = \"gray\"\n" + chapter, false,
         "3: warning: the text colour \"gray\" on the window colour \"silver\" has a contrast "
         "of 2.1:1, less than the 3.0:1 the title and subtitle need to be read easily\n",
         "4: warning: the text colour \"gray\" on the window colour \"silver\" has a contrast "
         "of 2.1:1"},
        {"colours too close for the instruction line",
         "title = \"T\"\nwindow-colour = \"white\"\ntext-colour = \"red\"\n"
         "show-instruction = true\n" +
             chapter,
         false,
         "3: warning: the text colour \"red\" on the window colour \"white\" has a contrast "
         "of 3.9:1, less than the 4.5:1 the instruction line's small letters need",
         "4: warning: the text colour \"red\" on the window colour \"white\""},
        {"an empty chapter title", "title = \"T\"\n[[chapter]]\ntitle = \"\"\ntext = \"one.txt\"\n",
         false,
         "2: warning: chapter 1: the title is empty: the chapter list shows a blank line for it",
         "14: warning: chapter 1: the title is empty"},
        {"a chapter picture wider than the window",
         "title = \"T\"\n" + chapter + "picture = \"pics/wide.bmp\"\n", true,
         "5: warning: the picture \"pics/wide.bmp\" of chapter 1 \"One\" is shown 1050 x 150 "
         "pixels, wider than the window (632): its sides are cut off\n",
         "18: warning: the picture \"pics/wide.bmp\" of chapter 1 \"One\" is shown 1050 x 150"},
        {"a chapter picture far larger than its room",
         "title = \"T\"\n" + chapter + "picture = \"pics/large.bmp\"\n", true,
         "5: warning: the picture \"pics/large.bmp\" of chapter 1 \"One\" is 800 x 600 pixels, "
         "shown 199 x 150 above the chapter text",
         "18: warning: the picture \"pics/large.bmp\" of chapter 1 \"One\" is 800 x 600"},
        {"a background far wider than the window",
         "title = \"T\"\nbackground = \"pics/cover.bmp\"\n" + chapter, true,
         "2: warning: the background picture \"pics/cover.bmp\" is 1400 x 100 pixels, shown "
         "632 x 453 as the window's background",
         "5: warning: the background picture \"pics/cover.bmp\" is 1400 x 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that need the picture tool are skipped before anything is written when it is not
        // built.
        if (c.needsJudge && !judged) continue;
        WriteFile(Path("book.toml"), c.manifest);
        // Removing the old book means the exists check below proves that this run of make wrote
        // it.
        fs::remove(Path("book"));
        ToolRun make = Quire({"make", "book.toml", "-o", "book", "--reader", "reader"});
        EXPECT_EQ(make.exitCode, 0) << make.err;
        ASSERT_TRUE(fs::exists(Path("book")));
        ToolRun check = Quire({"check", "book"});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_TRUE(check.out.ends_with("book: ok\n")) << check.out;
        // For the clean case, make's stderr is held to empty only when the picture tool is built.
        // check's output must hold no warning either way.
        if (c.makeSays.empty()) {
            if (judged) {
                EXPECT_EQ(make.err, "");
            }
            EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
        } else {
            // The "book.toml:" prefix is joined to the expected text, so the line number in the
            // message is part of the match.
            EXPECT_NE(make.err.find("book.toml:" + c.makeSays), std::string::npos) << make.err;
            EXPECT_NE(check.out.find("book:" + c.checkSays), std::string::npos) << check.out;
        }
    }
}

}  // namespace
}  // namespace quire::test
