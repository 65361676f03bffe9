// The map between a chapter's bytes, its characters and the text box's document positions,
// with long lines given to the document in pieces.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reader/ChapterText.h"
#include "runtime/CodePage.h"

namespace quire {
namespace {

constexpr int64_t kPiece = ChapterText::kLongestPiece;

// The document's text as QTextCursor::selectedText gives it: U+2029 between blocks.
QString AsSelected(QString text) { return text.replace(u'\n', QChar::ParagraphSeparator); }

// The chapter's characters as the reader must get them: one per byte, CR LF one '\n'.
QString Characters(const std::string& bytes) {
    QString out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out += bytes[i] == '\r' ? QChar(u'\n') : QChar(Windows1252ToUnicode(uint8_t(bytes[i])));
    }
    return out;
}

// Words of 1 to 11 letters with single spaces, from a fixed seed.
std::string Words(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        text.append(1 + random() % 11, char('a' + random() % 26));
        text += ' ';
    }
    text.resize(size);
    return text;
}

TEST(ChapterText, ByteOffsetsMapToPositions) {
    ChapterText text;
    EXPECT_EQ(text.Assign("ab\r\ncd\ref\ngh"), QString("ab\ncd\nef\ngh"));
    // bytes:     a0 b1 CR2 LF3 c4 d5 CR6 e7 f8 LF9 g10 h11 (end 12)
    const int64_t expected[] = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int64_t k = 0; k <= 12; ++k) EXPECT_EQ(text.PositionOf(k), expected[k]) << k;
    for (int64_t p : {0, 2, 3, 5, 9, 11}) EXPECT_EQ(text.PositionOf(text.ByteOffsetOf(p)), p);
    EXPECT_EQ(text.ByteOffsetOf(3), 4);
    EXPECT_TRUE(text.PieceBreakPositions().empty());
}

// Where long lines are cut, for lines of every shape around the piece length.
TEST(ChapterText, LongLinesAreCutIntoPiecesAtSpacesOrWhereFull) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int64_t> breaks;  // document positions of the piece breaks
    };
    const std::string full(kPiece, 'x');
    // A space followed by a letter 100 characters before the piece is full.
    std::string spaced = std::string(kPiece - 101, 'x') + " " + std::string(kPiece, 'y');
    // The only spaces are followed by punctuation, or lie in the piece's first half.
    std::string punctuated = std::string(kPiece / 4, 'x') + " y" + std::string(kPiece, 'x');
    punctuated[kPiece - 50] = ' ';
    punctuated[kPiece - 49] = '!';
    const Case cases[] = {
        {"LineOfExactlyOnePiece", full, {}},
        {"OneCharacterMore", full + "x", {kPiece}},
        {"CutAfterTheLastSpace", spaced, {kPiece - 100}},
        {"NoUsableSpaceCutsWhereFull", punctuated, {kPiece}},
        // Each line is cut on its own; a CR LF is one position, so the second line's cut lies
        // one position after its byte offset minus the pair's LF.
        {"EachLineOnItsOwn", full + "x\r\n" + full + "x", {kPiece, 2 * kPiece + 3}},
        {"ThreePiecesOfLetters", full + full + "x", {kPiece, 2 * kPiece + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChapterText text;
        QString shown = text.Assign(c.bytes);
        EXPECT_EQ(text.PieceBreakPositions(), c.breaks);
        EXPECT_EQ(shown.size(), text.positionCount());
        for (int64_t at : c.breaks) EXPECT_EQ(shown[qsizetype(at)], QChar(u'\n')) << at;
        // Without its piece breaks, the document holds the chapter's characters.
        EXPECT_EQ(text.CharactersOf(AsSelected(shown), 0), Characters(c.bytes));
    }
}

// Every byte of a long chapter of words, lines and line ends of all kinds maps to the
// document position that shows it and back; any range of positions gives back exactly the
// chapter's characters, whichever breaks it starts, ends or crosses.
TEST(ChapterText, EveryByteAndRangeMapsExactlyAcrossPieces) {
    std::string bytes = Words(3 * kPiece + 500, 1) + "\r\n" + Words(kPiece / 2, 2) + "\n" +
                        Words(2 * kPiece + 7, 3) + "\r" + std::string(kPiece + 3, 'z') + "\x93q";
    ChapterText text;
    const QString shown = text.Assign(bytes);
    const QString characters = Characters(bytes);
    const std::vector<int64_t> breaks = text.PieceBreakPositions();
    ASSERT_EQ(breaks.size(), 3u + 2u + 1u);

    for (int64_t k = 0; k < int64_t(bytes.size()); ++k) {
        const int64_t p = text.PositionOf(k);
        const bool pairedLineFeed = bytes[k] == '\n' && k > 0 && bytes[k - 1] == '\r';
        if (pairedLineFeed) continue;  // shown by its CR's line break
        const QChar expected = bytes[k] == '\r' ? QChar(u'\n') : Characters(bytes.substr(k, 1))[0];
        ASSERT_EQ(shown[qsizetype(p)], expected) << "byte " << k;
        ASSERT_EQ(text.ByteOffsetOf(p), k) << "byte " << k;
    }
    EXPECT_EQ(text.PositionOf(int64_t(bytes.size())), text.positionCount());

    // A piece break's own position maps to the first byte of the next piece.
    for (int64_t at : breaks) EXPECT_EQ(text.ByteOffsetOf(at), text.ByteOffsetOf(at + 1));

    std::mt19937 random(7);
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (int64_t at : breaks)
        ranges.insert(ranges.end(), {{at - 3, at}, {at, at + 4}, {at - 5, at + 6}});
    for (int i = 0; i < 200; ++i) {
        const int64_t a = random() % text.positionCount(), b = random() % text.positionCount();
        ranges.push_back({std::min(a, b), std::max(a, b)});
    }
    ranges.push_back({0, text.positionCount()});
    for (const auto& [from, to] : ranges) {
        const int64_t first = text.ByteOffsetOf(from), last = text.ByteOffsetOf(to);
        const QString got = text.CharactersOf(AsSelected(shown.mid(from, to - from)), from);
        ASSERT_EQ(got, Characters(bytes.substr(first, last - first))) << from << ".." << to;
    }
}

TEST(ChapterText, AFoundRangeEndingWherePieceBeginsLeavesTheBreakOut) {
    const std::string bytes = std::string(kPiece, 'x') + "yz";
    ChapterText text;
    text.Assign(bytes);
    ASSERT_EQ(text.PieceBreakPositions(), std::vector<int64_t>{kPiece});
    // "xx" right before the break, "xy" across it, "yz" right after it.
    EXPECT_EQ(text.PositionsOf(kPiece - 2, 2), (std::pair<int64_t, int64_t>{kPiece - 2, kPiece}));
    EXPECT_EQ(text.PositionsOf(kPiece - 1, 2),
              (std::pair<int64_t, int64_t>{kPiece - 1, kPiece + 2}));
    EXPECT_EQ(text.PositionsOf(kPiece, 2), (std::pair<int64_t, int64_t>{kPiece + 1, kPiece + 3}));
    // A CR LF at the end of a found range takes its whole line break, as before pieces.
    text.Assign("ab\r\ncd");
    EXPECT_EQ(text.PositionsOf(1, 3), (std::pair<int64_t, int64_t>{1, 3}));
}

}  // namespace
}  // namespace quire
