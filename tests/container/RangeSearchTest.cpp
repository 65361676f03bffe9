// Searching a range of a file in place: hits and line numbers must be those of a search over
// the whole text in memory, wherever the text is cut into pieces or blocks.
#include "container/RangeSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "container/LineEndCounter.h"
#include "runtime/TempFilesSupport.h"

namespace quire {
namespace {

// The reference: every overlapping hit, a-z folded onto A-Z, and its line as a text box
// counts them (CR LF, lone CR, lone LF each end one).
std::vector<RangeHit> NaiveHits(const std::string& text, const std::string& needle) {
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    std::vector<RangeHit> hits;
    int64_t line = 1;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        if (i > 0 && (text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n'))) ++line;
        size_t k = 0;
        while (k < needle.size() && fold(text[i + k]) == fold(needle[k])) ++k;
        if (k == needle.size()) hits.push_back({int64_t(i), line});
    }
    return hits;
}

std::vector<RangeHit> SearchFile(const std::string& path, const std::string& needle, int64_t start,
                                 int64_t end) {
    const NativeFile file = OpenNativeFile(path, FileAccess::kRead);
    EXPECT_NE(file, kNoFile);
    RangeSearch search(file, needle);
    std::vector<RangeHit> hits;
    EXPECT_TRUE(search
                    .Search(start, end,
                            [&](const RangeHit& hit) {
                                hits.push_back(hit);
                                return true;
                            })
                    .ok());
    CloseNativeFile(file);
    return hits;
}

void ExpectSameHits(const std::vector<RangeHit>& got, const std::vector<RangeHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].offset, want[i].offset) << "hit " << i;
        ASSERT_EQ(got[i].line, want[i].line) << "hit " << i << " at " << got[i].offset;
    }
}

TEST(LineEndCounter, AnySplitCountsAsTheWhole) {
    const std::string text = "a\r\nb\rc\nd\r\r\n\n\re\r";
    // After each prefix: the line of the next byte, as the whole text gives it.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (size_t second = cut; second <= text.size(); ++second) {
            LineEndCounter counter;
            counter.Count(text.data(), cut);
            counter.Count(text.data() + cut, second - cut);
            LineEndCounter whole;
            whole.Count(text.data(), second);
            char next = second < text.size() ? text[second] : 'x';
            ASSERT_EQ(counter.LineOf(next), whole.LineOf(next)) << cut << " " << second;
        }
    }
    LineEndCounter counter;
    counter.Count(text.data(), text.size());
    EXPECT_EQ(counter.LineOf('x'), 9);  // a b c d (empty) (empty) (empty) e, then after the CR
}

// Long texts go through the vector loop; line ends of every kind at every alignment.
TEST(LineEndCounter, VectorLoopAgreesWithTheReference) {
    std::mt19937 random(7);
    const char alphabet[] = {'\r', '\n', 'a', 'b'};
    std::string text(100000, ' ');
    for (char& c : text) c = alphabet[random() % 4];
    for (size_t cut : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(4097)}) {
        LineEndCounter counter;
        counter.Count(text.data(), cut);
        counter.Count(text.data() + cut, text.size() - cut);
        int64_t expected = 1;
        for (size_t i = 0; i < text.size(); ++i) {
            bool last = i + 1 == text.size();
            if (text[i] == '\n' || (text[i] == '\r' && !last && text[i + 1] != '\n')) ++expected;
        }
        EXPECT_EQ(counter.LineOf('x'), expected + (text.back() == '\r' ? 1 : 0)) << cut;
    }
}

// Hits straddling the block boundaries, a CR LF split by one, overlapping hits, a range inside
// the file, one past its end and one before its start.
TEST(RangeSearch, HitsAndLinesAcrossBlocksMatchTheWholeText) {
    test::TempDir dir;
    const size_t block = RangeSearch::kBlockSize;
    const std::string prefix = "PROGRAM";  // bytes before the range
    std::string text(2 * block + 5000, 'x');
    std::mt19937 random(11);
    for (size_t i = 0; i < text.size(); i += 1 + random() % 300) text[i] = "\r\n"[random() % 2];
    // Dense bytes around every place a block can end, so that hits and CR LF pairs straddle
    // whichever byte the reads are cut at.
    for (size_t boundary : {block, 2 * block}) {
        for (size_t i = boundary - 100; i < boundary + 100; ++i) text[i] = "aAb\r\nx"[random() % 6];
    }
    const std::string needle = "NeedLe";
    text.replace(0, 6, "needle");
    text.replace(text.size() - 6, 6, "NEEDLE");
    text.replace(block + 40, 6, "needle");
    const std::string path = dir.File("book");
    test::WriteFileBytes(path, prefix + text + "TRAILER");
    const int64_t start = int64_t(prefix.size());
    const int64_t end = start + int64_t(text.size());

    ExpectSameHits(SearchFile(path, needle, start, end), NaiveHits(text, needle));
    for (const char* other : {"a", "ab", "aba", "a\r\na", "x\r\nx", "\n", "bAbA"}) {
        SCOPED_TRACE(other);
        ExpectSameHits(SearchFile(path, other, start, end), NaiveHits(text, other));
    }
    // Past the end of the file: up to its end, as extraction copies it.
    std::string rest = text + "TRAILER";
    ExpectSameHits(SearchFile(path, "trailer", start, end + 1000), NaiveHits(rest, "trailer"));
    EXPECT_TRUE(SearchFile(path, "needle", end, start).empty());  // reversed: nothing
    EXPECT_TRUE(SearchFile(path, "needle", -1, end).empty());
}

// A book cut shorter while it is searched (the range is mapped where the system allows, and a
// read past the new end faults): no crash, and the hits are those of the bytes that are left,
// as a search begun after the cut would give them.
TEST(RangeSearch, AFileCutShortDuringTheSearchEndsWhereItNowEnds) {
    test::TempDir dir;
    const size_t block = RangeSearch::kBlockSize;
    std::string text(6 * block, 'x');
    for (size_t i = 0; i < text.size(); i += 997) text.replace(i, 4, i % 2 ? "\r\nhi" : "\rHI\n");
    const std::string path = dir.File("book");
    test::WriteFileBytes(path, text);
    const size_t cut = 3 * block + 12345;  // inside a block, a page and a line
    const NativeFile file = OpenNativeFile(path, FileAccess::kRead);
    ASSERT_NE(file, kNoFile);
    RangeSearch search(file, "hi");
    std::vector<RangeHit> hits;
    EXPECT_TRUE(search
                    .Search(0, int64_t(text.size()),
                            [&](const RangeHit& hit) {
                                if (hits.empty()) std::filesystem::resize_file(path, cut);
                                hits.push_back(hit);
                                return true;
                            })
                    .ok());
    CloseNativeFile(file);
    ExpectSameHits(hits, NaiveHits(text.substr(0, cut), "hi"));
}

TEST(RangeSearch, StopsWhenTheCallerSaysSo) {
    test::TempDir dir;
    test::WriteFileBytes(dir.File("book"), std::string(3 * RangeSearch::kBlockSize, 'a'));
    const NativeFile file = OpenNativeFile(dir.File("book"), FileAccess::kRead);
    RangeSearch search(file, "a");
    int64_t calls = 0;
    EXPECT_TRUE(search
                    .Search(0, int64_t(3 * RangeSearch::kBlockSize),
                            [&](const RangeHit&) { return ++calls < 5; })
                    .ok());
    EXPECT_EQ(calls, 5);
    std::string window;
    EXPECT_TRUE(
        search.ReadBytes(int64_t(3 * RangeSearch::kBlockSize) - 2, int64_t(1) << 40, &window).ok());
    EXPECT_EQ(window, "aa");
    CloseNativeFile(file);
}

}  // namespace
}  // namespace quire
