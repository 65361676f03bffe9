#include "runtime/TextFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runtime/FileContext.h"
#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// A reading script: each step reads and reports what it got.
//   "L"  ReadLine(255)    "L20" ReadLine(20)     "L*" ReadLine without a limit
//   "S"  SkipLine         "N"   ReadNumberLine    "E"  Eof ("eof" or "more")
//   "F"  fetch the pending error ("io=<code>")
std::vector<std::string> RunScript(TextFile& file, FileContext& context,
                                   const std::vector<std::string>& steps) {
    std::vector<std::string> out;
    for (const std::string& step : steps) {
        if (step == "L") {
            out.push_back(file.ReadLine(255));
        } else if (step == "L20") {
            out.push_back(file.ReadLine(20));
        } else if (step == "L*") {
            out.push_back(file.ReadLine(std::string::npos));
        } else if (step == "S") {
            file.SkipLine();
            out.push_back("-");
        } else if (step == "N") {
            out.push_back(std::to_string(file.ReadNumberLine()));
        } else if (step == "E") {
            out.push_back(file.Eof() ? "eof" : "more");
        } else if (step == "F") {
            out.push_back("io=" + std::to_string(context.TakePending()));
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
    }
    out.push_back("io=" + std::to_string(context.Peek()));  // what is left pending
    return out;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> steps;
    std::vector<std::string> expected;  // one per step, then the code left pending
};

// Test discovery lists a parameter by how it prints: its name keeps the listing the same from
// run to run (the bytes of the object would not be).
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TextFileReading : public testing::TestWithParam<ReadCase> {};

TEST_P(TextFileReading, FollowsTheReadingRules) {
    const ReadCase& c = GetParam();
    TempDir dir;
    WriteFileBytes(dir.File("book.$$$"), c.bytes);
    FileContext context;
    TextFile file(context);
    file.Assign(dir.File("book.$$$"));
    file.Reset();
    ASSERT_EQ(context.TakePending(), kIoOk);
    EXPECT_EQ(RunScript(file, context, c.steps), c.expected);
}

const std::string k300(300, 'T');

INSTANTIATE_TEST_SUITE_P(
    Rules, TextFileReading,
    testing::Values(
        // Line ends.
        ReadCase{"CrLf", "ab\r\ncd\r\n", {"L", "L", "E"}, {"ab", "cd", "eof", "io=0"}},
        ReadCase{"CrOnly", "ab\rcd\r", {"L", "E", "L", "E"}, {"ab", "more", "cd", "eof", "io=0"}},
        ReadCase{"LfOnlyIsOneLine", "ab\ncd\n", {"L", "E"}, {"ab\ncd\n", "eof", "io=0"}},
        ReadCase{"LfBeforeCrIsText", "ab\n\rcd", {"L", "L"}, {"ab\n", "cd", "io=0"}},
        ReadCase{"CrCrLfIsAnEmptyLine", "a\r\r\nb", {"L", "L", "L"}, {"a", "", "b", "io=0"}},
        ReadCase{"NoFinalLineEnd", "ab", {"E", "L", "E"}, {"more", "ab", "eof", "io=0"}},
        ReadCase{"EmptyLineAtEndIsALine",
                 "a\r\n\r\n",
                 {"L", "E", "L", "E"},
                 {"a", "more", "", "eof", "io=0"}},
        ReadCase{"EmptyFile", "", {"E", "L", "N", "S"}, {"eof", "", "0", "-", "io=0"}},
        // Ctrl-Z ends the text wherever it stands.
        ReadCase{"CtrlZInsideALine",
                 "ab\x1A"
                 "cd\r\nef",
                 {"L", "E", "L", "N"},
                 {"ab", "eof", "", "0", "io=0"}},
        ReadCase{
            "CtrlZStartsALine", "ab\r\n\x1A\r\ncd", {"L", "E", "L"}, {"ab", "eof", "", "io=0"}},
        ReadCase{"CtrlZRightBehindCr", "ab\r\x1A\ncd", {"L", "E"}, {"ab", "eof", "io=0"}},
        // Kept lengths: the rest of a longer line goes with its line end.
        ReadCase{"TitleCutTo255",
                 k300 + "\r\nnext\r\n",
                 {"L", "L"},
                 {std::string(255, 'T'), "next", "io=0"}},
        ReadCase{"ColourCutTo20",
                 "abcdefghijklmnopqrstuvwxy\r\nwhite\r\n",
                 {"L20", "L20"},
                 {"abcdefghijklmnopqrst", "white", "io=0"}},
        ReadCase{"SkipLine", "one\r\ntwo\r\nthree", {"S", "S", "L"}, {"-", "-", "three", "io=0"}},
        // Header numbers.
        ReadCase{"NumberPlain", "42\r\n-7\r\n+8\r\n", {"N", "N", "N"}, {"42", "-7", "8", "io=0"}},
        ReadCase{
            "NumberLeadingBlanksAndTabs", "  \t 42\r\nnext", {"N", "L"}, {"42", "next", "io=0"}},
        ReadCase{
            "NumberRestOfLineSkipped", "12 and more\r\nnext", {"N", "L"}, {"12", "next", "io=0"}},
        ReadCase{"EmptyNumberLineTakesTheNextLine",
                 "\r\n34\r\nnext\r\n",
                 {"N", "L", "E"},
                 {"34", "next", "eof", "io=0"}},
        ReadCase{"NumberHex",
                 "$1F\r\n-$10\r\n$7fffffff\r\n",
                 {"N", "N", "N"},
                 {"31", "-16", "2147483647", "io=0"}},
        ReadCase{"NumberLimits",
                 "2147483647\r\n-2147483648\r\n",
                 {"N", "N"},
                 {"2147483647", "-2147483648", "io=0"}},
        ReadCase{"NumberAtEndOfText", "  \r\n\t", {"N", "E"}, {"0", "eof", "io=0"}},
        ReadCase{"NumberBeforeCtrlZ",
                 " \x1A"
                 "12\r\n",
                 {"N", "E"},
                 {"0", "eof", "io=0"}},
        ReadCase{"NumberTokenEndsAtCtrlZ",
                 "12\x1A"
                 "34",
                 {"N", "E"},
                 {"12", "eof", "io=0"}},
        // A token is at most 32 characters: 33 zeros-and-a-one is read as its first 32.
        ReadCase{"NumberTokenCutAt32",
                 "+0000000000000000000000000000000001\r\nnext",
                 {"N", "L"},
                 {"0", "next", "io=0"}},
        // A bad number leaves error 106 pending: every read does nothing until it is
        // fetched, and then reading goes on right behind the bad token.
        ReadCase{"BadNumberBlocksReadsUntilFetched",
                 "12x tail\r\n5\r\nnext\r\n",
                 {"N", "L", "N", "E", "F", "L", "N", "L", "E"},
                 {"0", "", "0", "eof", "io=106", " tail", "5", "next", "eof", "io=0"}},
        ReadCase{"NumberOutOfRangeIsBad", "2147483648\r\n", {"N", "E"}, {"0", "eof", "io=106"}},
        ReadCase{"NumberSignAloneIsBad", "-\r\n", {"N"}, {"0", "io=106"}},
        ReadCase{"NumberDollarAloneIsBad", "$\r\n", {"N"}, {"0", "io=106"}},
        ReadCase{"NumberHighBytesAreTokenBytes", "1\xB2\r\n", {"N"}, {"0", "io=106"}}),
    [](const testing::TestParamInfo<ReadCase>& testCase) {
        return std::string(testCase.param.name);
    });

// Line ends, Ctrl-Z and long lines where the 64 KiB read window ends.
TEST(TextFile, LinesAcrossTheReadWindow) {
    const size_t window = 64 * 1024;
    struct Case {
        std::string bytes;
        std::vector<std::string> expected;
    };
    std::string a(window - 1, 'a');
    std::vector<Case> cases = {
        {a + "\r\nb", {a, "b"}},           // CR last in the window, LF first in the next
        {a + "x\r\nb", {a + "x", "b"}},    // CR first in the next window
        {a + "\r\x1A", {a}},               // Ctrl-Z behind a CR in the next window
        {a + "xy\r\nb", {a + "xy", "b"}},  // a line over the border
        {std::string(3 * window, 'c') + "\r\nd", {std::string(3 * window, 'c'), "d"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.File("t"), c.bytes);
        FileContext context;
        TextFile file(context);
        file.Assign(dir.File("t"));
        file.Reset();
        std::vector<std::string> got;
        while (!file.Eof()) got.push_back(file.ReadLine(std::string::npos));
        EXPECT_EQ(got, c.expected) << "text of " << c.bytes.size() << " bytes";
        EXPECT_EQ(context.TakePending(), kIoOk);
    }
}

TEST(TextFile, CutLongLineAcrossTheWindowThenNextLine) {
    TempDir dir;
    std::string line(200000, 'x');
    WriteFileBytes(dir.File("t"), line + "\r\n" + "after\r\n");
    FileContext context;
    TextFile file(context);
    file.Assign(dir.File("t"));
    file.Reset();
    EXPECT_EQ(file.ReadLine(255), std::string(255, 'x'));
    EXPECT_EQ(file.ReadLine(255), "after");
    EXPECT_TRUE(file.Eof());
}

TEST(TextFile, ErrorPendingFromElsewhereBlocksReadsAndTheyResumeAfterFetch) {
    TempDir dir;
    WriteFileBytes(dir.File("t"), "one\r\n7\r\ntwo\r\n");
    FileContext context;
    TextFile file(context);
    file.Assign(dir.File("t"));
    file.Reset();
    context.Record(kIoDiskWrite);  // as a failed extraction would leave it
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(file.ReadNumberLine(), 0);
    file.SkipLine();
    EXPECT_EQ(context.TakePending(), kIoDiskWrite);
    EXPECT_EQ(file.ReadLine(), "one");
    EXPECT_EQ(file.ReadNumberLine(), 7);
    EXPECT_EQ(file.ReadLine(), "two");
}

TEST(TextFile, OpenAndCloseFailuresAreRecorded) {
    TempDir dir;
    FileContext context;
    TextFile file(context);

    file.Assign(dir.File("missing"));
    file.Reset();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(context.TakePending(), kIoFileNotFound);

    file.Assign(dir.path());  // a directory holds no text
    file.Reset();
    EXPECT_EQ(context.TakePending(), kIoAccessDenied);

    // Reading or closing a file that is not open.
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(context.TakePending(), kIoFileNotOpen);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(context.TakePending(), kIoFileNotOpen);
    file.Close();
    EXPECT_EQ(context.TakePending(), kIoFileNotOpen);
}

TEST(TextFile, ResetOpensAgainFromTheStart) {
    TempDir dir;
    WriteFileBytes(dir.File("t"), "first\r\nsecond\r\n");
    FileContext context;
    TextFile file(context);
    file.Assign(dir.File("t"));
    file.Reset();
    EXPECT_EQ(file.ReadLine(), "first");
    file.Reset();  // still open: closed and opened again
    EXPECT_EQ(file.ReadLine(), "first");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(context.TakePending(), kIoOk);
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// Two readers of one file from its start, sharing one context: one skips lines in bulk, the
// other one line at a time.
struct BulkAndSingle {
    explicit BulkAndSingle(const std::string& path) {
        for (TextFile* file : {&bulk, &single}) {
            file->Assign(path);
            file->Reset();
        }
    }
    FileContext context;
    TextFile bulk{context};
    TextFile single{context};
};

// Skipping many lines at once must leave reading exactly where as many single skips would,
// across buffer windows, CR LF pairs split between windows, lone CRs and LFs, and a Ctrl-Z.
TEST(TextFile, SkipLinesMatchesSingleSkips) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        text += "line " + std::to_string(i);
        text += (i % 7 == 0) ? "\r" : (i % 11 == 0) ? "\n\r\n" : "\r\n";
    }
    text +=
        "tail\x1A"
        "after\r\n";
    const std::string path = dir.path() + "/lines.txt";
    test::WriteFileBytes(path, text);
    BulkAndSingle files(path);
    TextFile& bulk = files.bulk;
    TextFile& single = files.single;
    FileContext& context = files.context;
    for (int step : {1, 13, 999, 4096, 20000, 50000}) {
        bulk.SkipLines(step);
        for (int i = 0; i < step; ++i) single.SkipLine();
        EXPECT_EQ(bulk.Position(), single.Position()) << step;
        EXPECT_EQ(bulk.Eof(), single.Eof()) << step;
    }
    EXPECT_EQ(context.TakePending(), 0);
}

// Line ends packed closer than a word apart, so that several CRs (and the one to stop at) share
// the bytes tested at once; every step size from 1 to 17, the contents' own 9 and 10 among them.
TEST(TextFile, SkipLinesStopsAtTheRightCrAmongCloseOnes) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 30000; ++i) {
        static const char* const kEnds[] = {"\r", "\r\n", "\n", "x\r", "\r\r\n", "ab\n\r"};
        text += kEnds[(i * 7 + i / 5) % 6];
    }
    const std::string path = dir.path() + "/close.txt";
    test::WriteFileBytes(path, text);
    for (int step = 1; step <= 17; ++step) {
        BulkAndSingle files(path);
        TextFile& bulk = files.bulk;
        TextFile& single = files.single;
        while (!single.Eof()) {
            bulk.SkipLines(step);
            for (int i = 0; i < step; ++i) single.SkipLine();
            ASSERT_EQ(bulk.Position(), single.Position()) << "step " << step;
        }
        EXPECT_TRUE(bulk.Eof());
        EXPECT_EQ(files.context.TakePending(), 0);
    }
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// A Unicode book's lines keep characters, not bytes: never a part of one, however many bytes
// the kept ones take; a line of Windows-1252 keeps bytes as before. The prefix is taken only
// when it is there whole.
TEST(TextFile, Utf8LinesAreCutInCharacters) {
    TempDir dir;
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "\xE5\xAD\x97";  // 字, three bytes each
    WriteFileBytes(dir.File("t"), "\xEF\xBB\xBF" + wide + "\r\nab\xE5\xAD\x97\r\n\xEF\xBBx\r\n");
    FileContext context;
    TextFile file(context);
    file.Assign(dir.File("t"));
    file.SetUtf8Lines(true);
    file.Reset();
    EXPECT_TRUE(file.TakePrefix("\xEF\xBB\xBF"));
    EXPECT_EQ(file.ReadLine(255), wide.substr(0, 3 * 255));
    EXPECT_EQ(file.ReadLine(3), "ab\xE5\xAD\x97");
    EXPECT_FALSE(file.TakePrefix("\xEF\xBB\xBF"));
    EXPECT_EQ(file.ReadLine(255), "\xEF\xBBx");  // nothing taken by the failed prefix
    file.SetUtf8Lines(false);
    file.Reset();
    EXPECT_EQ(file.ReadLine(4), "\xEF\xBB\xBF\xE5");
}

}  // namespace
}  // namespace quire
