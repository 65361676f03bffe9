// quire check on deliberately damaged books: each fault named with its contents line.
#include <gtest/gtest.h>

#include <functional>

#include "QuireTestSupport.h"

namespace quire::test {
namespace {

class QuireCheckTest : public QuireTest {
protected:
    void SetUp() override {
        QuireTest::SetUp();
        // Check judges the pictures and sounds with quire-picture; without it no book passes.
        if (!PictureToolBuilt()) GTEST_SKIP() << "quire-picture is not built here (QUIRE_GUI=OFF)";
        ASSERT_TRUE(WriteBook(reader_, SampleBook(), Path("book")).ok());
        lines_ = ContentsLines(Path("book"));
        ASSERT_EQ(lines_.size(), 43u);  // 13 header lines, three records of 10
    }

public:  // for the damage functions of the case tables
    // Line numbers as the messages give them, 1-based.
    std::string& Line(int number) { return lines_[size_t(number - 1)]; }

    std::vector<std::string> lines_;
};

// What check says first of the program in front of the book: the tests' stand-in reader is
// plain bytes, not a Linux program.
const std::string kStandInReader =
    "not a Linux program (an old reader, say): open the book with `quire open` or move it onto "
    "this reader with `quire rehost`";

TEST_F(QuireCheckTest, ABookAsWrittenIsOk) {
    ToolRun run = Quire({"check", "book"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "book: reader: " + kStandInReader + "\nbook: ok\n");
}

// Every damage gives exactly the problem lines listed, in line order.
TEST_F(QuireCheckTest, NamesEveryDamageWithItsLine) {
    struct Case {
        const char* what;
        std::function<void(QuireCheckTest&)> damage;
        std::vector<std::string> expected;  // whole output lines, after "book:"
    };
    // Offsets as the writer placed them: the picture of chapter 1, its text, the background.
    const std::string pictureStart = Line(19), textStart = Line(16), textEnd = Line(17);
    const std::string backgroundEnd = Line(7);
    const std::string stored =
        " lies outside the stored items [0, " +
        std::to_string(ReadFile(Path("book")).size() - 8 - JoinCrLf(lines_).size()) + ")";
    const std::string names =
        "black navy green teal maroon olive gray silver blue lime aqua fuchsia red yellow white "
        "purple";
    const Case cases[] = {
        {"a picture range past the stored items",
         [](QuireCheckTest& t) { t.Line(20) = "999999"; },
         {"19: the chapter 1 picture range [" + pictureStart + ", 999999)" + stored}},
        {"a text range that ends before it starts",
         [](QuireCheckTest& t) { std::swap(t.Line(16), t.Line(17)); },
         {"16: the chapter 1 text range [" + textEnd + ", " + textStart +
          ") ends before it starts"}},
        {"a negative header offset",
         [](QuireCheckTest& t) { t.Line(6) = "-5"; },
         {"6: the background picture range [-5, " + backgroundEnd + ")" + stored}},
        {"a header number that is not an integer, with no extraction to clear it",
         [](QuireCheckTest& t) {
             t.Line(5) = "[none]";
             t.Line(6) = "12x";
         },
         {"6: the background picture start: \"12x\" is not an integer; the reader reads 0 and "
          "reads nothing more until its next extraction",
          "8: the reader reads the music name as \"\", not as this line says",
          "11: the reader reads the copy option as off, not as this line says",
          "13: the reader reads the instruction option as off, not as this line says",
          " the reader lists 0 chapters where the contents hold 3"}},
        {"an empty header number line",
         [](QuireCheckTest& t) { t.Line(9) = ""; },
         {"9: the music start: no number on this line; the reader takes it from the next line "
          "and reads the rest of the header out of step",
          "11: the reader reads the copy option as off, not as this line says",
          "12: the reader reads the print option as on, not as this line says",
          "13: the reader reads the instruction option as off, not as this line says"}},
        {"record numbers by the record rule: a trailing blank fails",
         [](QuireCheckTest& t) {
             t.Line(22) += " ";
             t.Line(32) = "$1A";  // hexadecimal is an integer: no problem, but out of place
         },
         {"22: the chapter 1 sound start: \"" + Line(22) +
          " \" is not an integer; the reader reads 0"}},
        {"an incomplete last record",
         [](QuireCheckTest& t) { t.lines_.resize(40); },
         {"34: chapter 3's record is incomplete: it has 7 of its 10 lines; the reader reads the "
          "rest as empty and 0"}},
        {"one empty line behind the last record",
         [](QuireCheckTest& t) { t.lines_.push_back(""); },
         {"44: chapter 4's record is incomplete: it has 1 of its 10 lines; the reader reads the "
          "rest as empty and 0"}},
        {"unknown colour names, one of them cut",
         [](QuireCheckTest& t) {
             t.Line(3) = "grey";
             t.Line(4) = "whitewhitewhitewhitewhite";
         },
         {"3: unknown window colour \"grey\": the reader leaves the window its own colour; the "
          "names are: " +
              names,
          "4: unknown text colour \"whitewhitewhitewhitewhite\" (the reader keeps only its first "
          "20 characters): the reader draws the menu text in black; the names are: " +
              names}},
        {"a Ctrl-Z inside the block",
         [](QuireCheckTest& t) { t.Line(25) = "C:\\BOOK\x1ASTORM.TXT"; },
         {"24: chapter 2's record is incomplete: it has 2 of its 10 lines; the reader reads the "
          "rest as empty and 0",
          "25: a Ctrl-Z (byte 1A) ends the contents here for the reader; the 137 bytes behind it "
          "are never read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines_ = ContentsLines(Path("book"));
        c.damage(*this);
        WriteFile(Path("damaged"), ReadFile(Path("book")));
        ReplaceContents(Path("damaged"), JoinCrLf(lines_));
        ToolRun run = Quire({"check", "damaged"});
        EXPECT_EQ(run.exitCode, 1);
        std::vector<std::string> got;
        const std::string readerLine = "damaged: reader: " + kStandInReader + "\n";
        ASSERT_TRUE(run.out.starts_with(readerLine)) << run.out;
        for (size_t at = readerLine.size(); at < run.out.size();) {
            size_t end = run.out.find('\n', at);
            got.push_back(run.out.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_EQ(got.size(), c.expected.size()) << run.out;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].starts_with("damaged:" + c.expected[i])) << got[i];
        }
    }
}

// Only what the reader meets is a problem: options other than "1" are simply off, a header
// number may have blanks around it and text behind it, and a final Ctrl-Z hides nothing.
TEST_F(QuireCheckTest, LeavesAloneWhatTheReaderReadsAsMeant) {
    Line(11) = "yes";
    Line(12) = "1 ";
    Line(6) = "  " + Line(6) + " bytes";
    WriteFile(Path("odd"), ReadFile(Path("book")));
    ReplaceContents(Path("odd"), JoinCrLf(lines_) + "\x1A");
    ToolRun run = Quire({"check", "odd"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "odd: reader: " + kStandInReader + "\nodd: ok\n");
}

// Many problems of one kind: the first 100 are shown, then one line counts the rest; other
// kinds keep their own count, and the exit code says there were problems.
TEST_F(QuireCheckTest, SummarisesRepeatedProblemsAfterAHundred) {
    BookSource source;
    source.textColour = "black";
    for (int i = 1; i <= 130; ++i) {
        BookChapterSource chapter;
        chapter.title = "C" + std::to_string(i);
        chapter.text.name = "t";
        chapter.text.bytes = "x";
        source.chapters.push_back(chapter);
    }
    ASSERT_TRUE(WriteBook(reader_, source, Path("many")).ok());
    std::vector<std::string> lines = ContentsLines(Path("many"));
    lines[2] = "grey";                                                  // one unknown colour
    for (size_t at = 15; at < lines.size(); at += 10) lines[at] = "?";  // every text start
    ReplaceContents(Path("many"), JoinCrLf(lines));

    ToolRun run = Quire({"check", "many"});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> got;
    for (size_t at = 0; at < run.out.size();) {
        const size_t end = run.out.find('\n', at);
        got.push_back(run.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(got.size(), 1u + 1u + 100u + 1u) << run.out;  // reader, colour, 100 shown, summary
    EXPECT_TRUE(got[1].starts_with("many:3: unknown window colour")) << got[1];
    EXPECT_EQ(got[2],
              "many:16: the chapter 1 text start: \"?\" is not an integer; the reader reads 0");
    EXPECT_EQ(got[101],
              "many:1006: the chapter 100 text start: \"?\" is not an integer; the reader reads 0");
    EXPECT_EQ(got[102],
              "many: ... and 30 more such problems (a record number that is not an integer)");
}

TEST_F(QuireCheckTest, AFileThatIsNoBookFailsWithItsReason) {
    std::string bytes = ReadFile(Path("book"));
    struct Case {
        const char* what;
        std::string bytes;
        const char* part;
    };
    std::string upper = bytes;
    upper.replace(upper.size() - 4, 4, "JJJJ");
    std::string longL = bytes;
    longL[longL.size() - 5] = '\x10';  // L far beyond the file
    const Case cases[] = {
        {"magic in capitals", upper, "does not end in the book magic"},
        {"L larger than the file", longL, "is larger than the"},
        {"shorter than a trailer", "jjj", "shorter than the 8-byte book trailer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("broken"), c.bytes);
        for (const char* command : {"check", "list", "find", "unpack"}) {
            std::vector<std::string> args = {command, "broken"};
            if (std::string(command) == "find") args.push_back("x");
            if (std::string(command) == "unpack") args.push_back("out");
            ToolRun run = Quire(args);
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_NE(run.err.find("broken: not a book: "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.part), std::string::npos) << run.err;
        }
    }
    ToolRun missing = Quire({"check", "nothing-here"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "quire check: nothing-here: No such file or directory\n");
}

}  // namespace
}  // namespace quire::test
