#include "tools/PrintLineBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quire {
namespace {

std::vector<std::string> LinesOf(std::string_view text, std::size_t chunkSize) {
    std::vector<std::string> lines;
    PrintLineBuilder builder([&lines](std::string_view line) { lines.emplace_back(line); });
    for (std::size_t at = 0; at < text.size(); at += chunkSize)
        builder.Feed(text.substr(at, chunkSize));
    builder.Finish();
    return lines;
}

std::string Run(char letter, std::size_t count) { return std::string(count, letter); }

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

std::vector<Case> Cases() {
    const std::string a = Run('a', 40), b = Run('b', 39), c = Run('c', 50), d = Run('d', 30),
                      e = Run('e', 37);
    return {
        // 200 bytes: the first break falls on a space at position 81 (80 bytes printed), the
        // second on the space after c (50 printed); the spaces at the breaks vanish.
        {"200 bytes with spaces",
         a + " " + b + " " + c + " " + d + " " + e,
         {a + " " + b, c, d + " " + e}},
        {"81 bytes without a space print whole, the rest goes on",
         Run('x', 81) + "xyz\r\n",
         {Run('x', 81), "xyz"}},
        {"82 bytes without a space", Run('x', 82), {Run('x', 81), "x"}},
        {"exactly 80 bytes then CR LF", Run('x', 80) + "\r\nnext", {Run('x', 80), "next"}},
        {"CR LF CR LF is a blank line", "a\r\n\r\nb", {"a", "", "b"}},
        {"lone CR: printable byte after it kept, control byte dropped",
         "one\rtwo\r\tthree\r\rfour",
         {"one", "two", "three", "four"}},
        {"byte above 127 after CR is printable", "a\r\xe9t\xe9", {"a", "\xe9t\xe9"}},
        {"last line without line end", "a\r\nlast", {"a", "last"}},
        {"text ending in CR LF", "a\r\n", {"a"}},
        {"text ending in a lone CR", "a\r", {"a"}},
        {"space only at position 1", " " + Run('x', 85), {" " + Run('x', 80), Run('x', 5)}},
        {"space at position 2 leaves one byte", "x " + Run('y', 79), {"x", Run('y', 79)}},
        {"control bytes pass to the device", "a\x01\tb\x0c", {"a\x01\tb\x0c"}},
        {"empty text", "", {}},
        {"only a CR", "\r", {""}},
    };
}

TEST(PrintLineBuilderTest, BuildsPrintedLines) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(c.text, c.text.size() + 1), c.lines);
    }
}

// A chunk boundary may fall anywhere, also between a CR and the byte that belongs to it.
TEST(PrintLineBuilderTest, ChunkBoundariesDoNotChangeTheLines) {
    for (const Case& c : Cases()) {
        for (std::size_t chunk : {1, 2, 3, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            EXPECT_EQ(LinesOf(c.text, chunk), c.lines);
        }
    }
}

// A text read in place a chunk at a time (a paged chapter's range of the book) prints as the
// whole text does; a read that fails stops the feeding where it failed.
TEST(PrintLineBuilderTest, FeedsARangeReadAChunkAtATime) {
    for (const Case& c : Cases()) {
        for (int64_t chunk : {1, 3, 7, 4096}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            std::vector<std::string> lines;
            PrintLineBuilder builder([&lines](std::string_view line) { lines.emplace_back(line); });
            int64_t largest = 0;
            EXPECT_TRUE(builder.FeedRange(
                int64_t(c.text.size()),
                [&](int64_t offset, int64_t length, std::string* into) {
                    largest = std::max(largest, length);
                    *into = c.text.substr(size_t(offset), size_t(length));
                    return true;
                },
                chunk));
            builder.Finish();
            EXPECT_EQ(lines, c.lines);
            EXPECT_LE(largest, chunk);
        }
    }
    const std::string text = "aaaaaaaaaa\rbbbbbbbbbb\rcccccccccc";
    std::vector<std::string> lines;
    PrintLineBuilder builder([&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(builder.FeedRange(
        int64_t(text.size()),
        [&](int64_t offset, int64_t length, std::string* into) {
            into->clear();
            if (offset >= 16) return false;
            *into = text.substr(size_t(offset), size_t(length));
            return true;
        },
        8));
    builder.Finish();
    EXPECT_EQ(lines, (std::vector<std::string>{"aaaaaaaaaa", "bbbbb"}));
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

// In a Unicode book the same rules count columns: a character of any length in bytes takes
// one, an East Asian wide one (字, 😀) two. A line breaks where one of single bytes would, never
// inside a character, at a space when there is one, between two wide characters when that is
// later (Chinese and Japanese have no spaces), whole when neither is there, and whatever the
// chunks the text comes in.
TEST(PrintLineBuilderUtf8, CountsColumnsAndBreaksBetweenWideCharacters) {
    auto times = [](const std::string& one, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += one;
        return text;
    };
    const std::string zhe = "\xD0\xB6";            // ж, two bytes, narrow
    const std::string han = "\xE5\xAD\x97";        // 字, three bytes, wide
    const std::string smile = "\xF0\x9F\x98\x80";  // four bytes, wide
    struct Utf8Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Utf8Case cases[] = {
        {"narrow characters as bytes", times(zhe, 100), {times(zhe, 81), times(zhe, 19)}},
        {"wide characters, no space",
         times(han, 100),
         {times(han, 40), times(han, 40), times(han, 20)}},
        {"emoji are wide", times(smile, 41), {times(smile, 40), smile}},
        {"a space earlier than the last place between wide characters",
         "ab " + times(han, 45),
         {"ab " + times(han, 38), times(han, 7)}},
        {"a space later than it",
         times(han, 39) + " " + smile + smile + "\r\n",
         {times(han, 39), smile + smile}},
        {"a wide character after narrow ones is no break",
         std::string(79, 'x') + han + "y",
         {std::string(79, 'x') + han, "y"}},
        // 82 columns print whole, and the CR behind them ends an empty line, as with bytes.
        {"no break at a line end",
         std::string(80, 'x') + han + "\r\n",
         {std::string(80, 'x') + han, ""}},
        {"exactly 80 columns", times(han, 40) + "\r\n" + han, {times(han, 40), han}},
        // Stray continuation bytes belong to the character in front and take no column: the
        // line's bytes fill up long before its columns do.
        {"a line of stray continuation bytes",
         "a" + std::string(327, '\x80') + "b c",
         {"a" + std::string(327, '\x80'), "b c"}},
        // One counted with the space before it: once the line breaks there it is a character
        // of its own, and what is left (81 columns) breaks again before the next character.
        {"a stray continuation byte behind the space broken at",
         "a \x80" + std::string(78, 'b') + han + "c d",
         {"a", "\x80" + std::string(78, 'b') + han, "c d"}},
        {"stray continuation bytes after a space",
         "a " + std::string(326, '\x80') + "b",
         {"a", std::string(326, '\x80') + "b"}},
    };
    for (const Utf8Case& c : cases) {
        for (size_t chunk : {size_t(1), size_t(5), c.text.size()}) {
            std::vector<std::string> lines;
            PrintLineBuilder builder([&](std::string_view line) { lines.emplace_back(line); });
            builder.SetUtf8(true);
            for (size_t at = 0; at < c.text.size(); at += chunk)
                builder.Feed(std::string_view(c.text).substr(at, chunk));
            builder.Finish();
            EXPECT_EQ(lines, c.lines) << c.what << ", chunk " << chunk;
        }
    }
}

}  // namespace
}  // namespace quire

namespace quire {
namespace {

std::string Times(const std::string& one, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += one;
    return text;
}

std::vector<std::string> PrintedLines(std::string_view text, bool utf8, std::size_t chunk) {
    std::vector<std::string> lines;
    PrintLineBuilder builder([&](std::string_view line) { lines.emplace_back(line); });
    builder.SetUtf8(utf8);
    for (std::size_t at = 0; at < text.size(); at += chunk) builder.Feed(text.substr(at, chunk));
    builder.Finish();
    return lines;
}

// A place between two wide characters is not taken before a closing mark nor after an opening
// one: the break moves back, so the mark goes down with the character in front of it (or the
// opening mark with the one after it), and no line grows past 80 columns. A line of nothing but
// such marks still breaks, as it did before the rules. A Windows-1252 book's bytes are counted
// as ever, whatever they would spell in UTF-8.
TEST(PrintLineBuilderUtf8, KeepsClosingMarksOffLineStartsAndOpeningMarksOffLineEnds) {
    const std::string han = "\xE5\xAD\x97";       // 字
    const std::string stop = "\xE3\x80\x82";      // 。
    const std::string comma = "\xE3\x80\x81";     // 、
    const std::string open = "\xE3\x80\x8C";      // 「
    const std::string close = "\xE3\x80\x8D";     // 」
    const std::string smallTsu = "\xE3\x83\x83";  // ッ
    const std::string longMark = "\xE3\x83\xBC";  // ー
    const std::string fullStop = "\xEF\xBC\x81";  // ！
    const std::string fullOpen = "\xEF\xBC\x88";  // （
    const Case cases[] = {
        {"a full stop at the break goes down with the character before it",
         Times(han, 40) + stop + han,
         {Times(han, 39), han + stop + han}},
        {"so does a comma, a small kana, the long vowel mark and a full-width !",
         Times(han, 40) + comma + smallTsu + longMark + fullStop + han,
         {Times(han, 39), han + comma + smallTsu + longMark + fullStop + han}},
        {"an opening bracket at the end goes down with what it opens",
         Times(han, 39) + open + Times(han, 5),
         {Times(han, 39), open + Times(han, 5)}},
        {"a full-width parenthesis too",
         Times(han, 39) + fullOpen + Times(han, 5),
         {Times(han, 39), fullOpen + Times(han, 5)}},
        {"marks that fit within 80 columns stay where they are",
         Times(han, 38) + close + stop + han,
         {Times(han, 38) + close + stop, han}},
        {"a run of closing marks moves the break back past all of them",
         Times(han, 39) + close + stop + han,
         {Times(han, 38), han + close + stop + han}},
        {"a closing mark after an opening one: back past both",
         Times(han, 38) + open + han + close + han,
         {Times(han, 38), open + han + close + han}},
        {"a line of nothing but marks breaks as without the rules",
         Times(stop, 45),
         {Times(stop, 40), Times(stop, 5)}},
        {"a space later than the allowed place is taken",
         Times(han, 38) + " " + han + stop + han,
         {Times(han, 38), han + stop + han}},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {std::size_t(1), std::size_t(4), c.text.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(PrintedLines(c.text, true, chunk), c.lines);
        }
    }
    const std::string text = Times(han, 26) + stop + han;  // 84 bytes, no space
    EXPECT_EQ(PrintedLines(text, false, 3),
              (std::vector<std::string>{text.substr(0, 81), text.substr(81)}));
}

}  // namespace
}  // namespace quire
