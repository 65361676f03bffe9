#include "container/BookHeader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BookFileSupport.h"

namespace quire {
namespace {

using test::ContentsFixture;
using test::CrLfLines;

std::vector<std::string> Header() {
    return {"Title",  "Sub", "blue", "white", "[none]", "100", "100",
            "[none]", "100", "100",  "1",     "1",      "1"};
}
std::vector<std::string> Record(const std::string& title) {
    return {title, "C:\\SRC\\A.TXT", "100", "200", "[none]", "200", "200", "[none]", "200", "200"};
}
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<std::string> With(std::vector<std::string> lines, size_t index, std::string line) {
    lines[index] = std::move(line);
    return lines;
}
std::string JoinWith(const std::vector<std::string>& lines, const std::string& end) {
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

struct HeaderCase {
    const char* name;
    std::string contents;
    std::string expected;  // Describe(): title|subtitle|colours|background|music|options|chapters
};

// Test discovery lists a parameter by how it prints: its name keeps the listing the same from
// run to run (the bytes of the object would not be).
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderReading : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderReading, ReadsAsStartUpDoes) {
    ContentsFixture fixture(GetParam().contents);
    ASSERT_EQ(fixture.context().TakePending(), kIoOk);
    EXPECT_EQ(test::Describe(test::ReadAsStartUp(fixture.file(), fixture.context())),
              GetParam().expected);
}

const std::string kPlain = "Title|Sub|blue/white|[none][100,100]|[none][100,100]|CPI|";
const std::string kTwoChapters = CrLfLines(Join(Join(Header(), Record("One")), Record("Two")));
const std::string kLfHeader = JoinWith(Header(), "\n");

INSTANTIATE_TEST_SUITE_P(
    Contents, HeaderReading,
    testing::Values(
        HeaderCase{"TwoChapters", kTwoChapters, kPlain + "<One>,<Two>"},
        HeaderCase{"HeaderOnlyHasNoChapters", CrLfLines(Header()), kPlain},
        HeaderCase{"EmptyBlock", "", "||/|[0,0]|[0,0]|---|"},
        HeaderCase{"EmptyLineBehindLastRecordIsAChapter",
                   CrLfLines(Join(Join(Header(), Record("One")), {""})), kPlain + "<One>,<>"},
        HeaderCase{"IncompleteRecordIsAChapter",
                   CrLfLines(Join(Join(Header(), Record("One")), {"Half", "x"})),
                   kPlain + "<One>,<Half>"},
        HeaderCase{"CrOnlyLineEnds", JoinWith(Join(Header(), Record("One")), "\r"),
                   kPlain + "<One>"},
        HeaderCase{"LfOnlyIsOneTitleLine", kLfHeader, kLfHeader + "||/|[0,0]|[0,0]|---|"},
        HeaderCase{"CtrlZInHeaderEndsTheBlock",
                   CrLfLines(Join(With(Header(), 3, "\x1Awhite"), Record("One"))),
                   "Title|Sub|blue/|[0,0]|[0,0]|---|"},
        HeaderCase{"LongTitleAndColourAreCut",
                   CrLfLines(With(With(Header(), 0, std::string(300, 'T')), 2,
                                  "abcdefghijklmnopqrstuvwxy")),
                   std::string(255, 'T') +
                       "|Sub|abcdefghijklmnopqrst/white|[none][100,100]|[none][100,100]|CPI|"},
        HeaderCase{"OptionsOnlyExactlyOne",
                   CrLfLines(With(With(With(Header(), 10, "1 "), 11, ""), 12, "01")),
                   "Title|Sub|blue/white|[none][100,100]|[none][100,100]|---|"},
        HeaderCase{"OptionsMixed", CrLfLines(With(With(Header(), 11, "0"), 12, "1")),
                   "Title|Sub|blue/white|[none][100,100]|[none][100,100]|C-I|"},
        HeaderCase{"OptionWordIsOff", CrLfLines(With(Header(), 10, "yes")),
                   "Title|Sub|blue/white|[none][100,100]|[none][100,100]|-PI|"},
        HeaderCase{"NumbersWithLeadingBlanksHexAndSign",
                   CrLfLines(With(With(With(Header(), 5, "   $64"), 6, "\t+200"), 9, " -1 x")),
                   "Title|Sub|blue/white|[none][100,200]|[none][100,-1]|CPI|"},
        // An empty number line makes the number come from the next line, which shifts every
        // later line by one.
        HeaderCase{"EmptyNumberLineTakesTheNextLine",
                   CrLfLines({"T", "S", "blue", "white", "pic.bmp", "", "7", "9", "[none]", "0",
                              "0", "1", "1", "1"}),
                   "T|S|blue/white|pic.bmp[7,9]|[none][0,0]|CPI|"},
        // A bad header number and no present item behind it: the failed state lasts to the
        // end, so music, options and chapters all read empty.
        HeaderCase{"BadNumberWithoutExtractionFailsTheRest",
                   CrLfLines(Join(With(Header(), 5, "12x"), Record("One"))),
                   "Title|Sub|blue/white|[none][0,0]|[0,0]|---|"},
        // The same with a background picture: its extraction fetches the error, and reading
        // resumes right behind the bad token (the rest of line 6 is the music name).
        HeaderCase{"BadNumberIsClearedByTheBackgroundExtraction",
                   CrLfLines(Join(With(With(Header(), 4, "bg.bmp"), 5, "12x"), Record("One"))),
                   "Title|Sub|blue/white|bg.bmp[0,0]|[100,0]|---|"}),
    [](const testing::TestParamInfo<HeaderCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST(BookHeader, ItemPresenceAndOptions) {
    EXPECT_TRUE((ItemEntry{"BACK.BMP", {}}).present());
    EXPECT_FALSE((ItemEntry{"[none]", {}}).present());
    EXPECT_TRUE(IsOptionOn("1"));
    for (const char* off : {"", "1 ", " 1", "01", "true", "0"}) {
        EXPECT_FALSE(IsOptionOn(off)) << '"' << off << '"';
    }
}

}  // namespace
}  // namespace quire
