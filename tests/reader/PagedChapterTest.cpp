// The pager's units over real work files: however a chapter's lines fall against the cut grid,
// its units follow one another from the first byte to the last, each found again from any
// offset inside it, and their text, line breaks between, is the chapter's text exactly.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <random>

#include "reader/BookText.h"
#include "reader/PagedChapter.h"

namespace quire {
namespace {

struct UnitCase {
    const char* name;
    std::string bytes;
    BookEncoding encoding;
};

std::string Repeat(const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

// Lone CRs, lone LFs and CR LF pairs put right before, on and after grid points.
std::string BreaksAroundTheGrid() {
    std::string text = Repeat("abc def ", 5 * PagedChapter::kGrid);
    for (int64_t k = 1; k < 5; ++k)
        for (const int64_t shift : {-2, -1, 0, 1, 2, 60, 127, 128, 129})
            text[size_t(k * PagedChapter::kGrid + shift)] = "\r\n"[(k + shift) & 1];
    text[size_t(3 * PagedChapter::kGrid) - 1] = '\r';
    text[size_t(3 * PagedChapter::kGrid)] = '\n';
    return text;
}

std::vector<UnitCase> Cases() {
    const size_t size = size_t(7 * PagedChapter::kGrid + 100);
    return {
        {"empty", "", BookEncoding::kWindows1252},
        {"one line of words", Repeat("words and more ", size), BookEncoding::kWindows1252},
        {"one line without a space", std::string(size, 'x'), BookEncoding::kWindows1252},
        {"CR LF lines", Repeat("A short line.\r\n", size), BookEncoding::kWindows1252},
        {"lone CRs", std::string(size, '\r') + "end", BookEncoding::kWindows1252},
        {"lone LFs ending in one", std::string(size, '\n'), BookEncoding::kWindows1252},
        {"breaks around the grid", BreaksAroundTheGrid(), BookEncoding::kWindows1252},
        {"UTF-8 without a space", Repeat("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", size),
         BookEncoding::kUnicode},
        {"UTF-8 with stray bytes", Repeat("\xE2\x82 \x80\xF0\x9D\x84\x9Ez", size),
         BookEncoding::kUnicode},
    };
}

class PagedChapterUnits : public ::testing::TestWithParam<UnitCase> {};

// The chapter's characters as a copy gives them: every line break one '\n'.
QString Expected(const UnitCase& c) {
    QString shown = BookText(c.bytes, c.encoding);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

TEST_P(PagedChapterUnits, FollowOneAnotherAndGiveTheChapterBack) {
    const UnitCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/chapter";
    std::ofstream(path, std::ios::binary) << c.bytes;
    PagedChapter chapter;
    ASSERT_TRUE(chapter.Open(path, 0, int64_t(c.bytes.size()), c.encoding));
    ASSERT_EQ(chapter.size(), int64_t(c.bytes.size()));

    QString joined;
    std::vector<PagedChapter::Unit> units;
    for (PagedChapter::Unit unit = chapter.UnitFrom(0);; unit = chapter.UnitFrom(unit.next)) {
        ASSERT_LE(unit.textEnd - unit.start, PagedChapter::kGrid + PagedChapter::kSlack);
        ASSERT_LE(unit.textEnd, unit.next);
        if (!units.empty()) {
            ASSERT_EQ(units.back().next, unit.start);
        }
        units.push_back(unit);
        joined += chapter.Decode(unit).text;
        if (unit.next > unit.textEnd) joined += u'\n';
        if (unit.textEnd == chapter.size()) break;
        ASSERT_LT(unit.start, unit.next) << "no progress at " << unit.start;
    }
    EXPECT_TRUE(joined == Expected(c)) << joined.size() << " against " << Expected(c).size();
    EXPECT_TRUE(chapter.CharactersOf(0, chapter.size()) == Expected(c));

    // Any offset inside a unit, its line break included, finds that unit again.
    std::mt19937 random(7);
    for (int i = 0; i < 300 && !units.empty(); ++i) {
        const auto& unit = units[random() % units.size()];
        const int64_t offset =
            unit.start + int64_t(random() % uint64_t(unit.next - unit.start + 1));
        if (offset == unit.next && offset != unit.textEnd) continue;  // the next unit's start
        const PagedChapter::Unit around = chapter.UnitAround(offset);
        EXPECT_EQ(around.start, unit.start) << "offset " << offset;
    }

    // Stepping by characters from the start reaches the end, and back again, on the same
    // boundaries.
    std::vector<int64_t> forward{0};
    while (forward.back() < chapter.size() && forward.size() < 3000)
        forward.push_back(chapter.NextBoundary(forward.back()));
    for (size_t i = forward.size() - 1; i > 0; --i) {
        ASSERT_EQ(chapter.PreviousBoundary(forward[i]), forward[i - 1]) << forward[i];
        ASSERT_EQ(chapter.BoundaryAtOrBefore(forward[i] - 1), forward[i - 1]) << forward[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, PagedChapterUnits, ::testing::ValuesIn(Cases()),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(uint8_t(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace quire
