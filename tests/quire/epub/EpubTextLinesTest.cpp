// A chapter text becomes a page's lines the same way however it is cut into pieces.
#include "quire/epub/EpubText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

struct Split {
    std::vector<std::string> lines;
    size_t controls = 0;
    size_t otherLineEnds = 0;
};

// Feeds text in pieces of piece bytes, the last possibly shorter, then calls Finish. Empty text
// feeds nothing, and Finish alone still gives one empty line.
Split SplitInPieces(std::string_view text, size_t piece) {
    Split split;
    EpubTextLines lines([&](std::string_view line) {
        split.lines.emplace_back(line);
        return Status::Ok();
    });
    for (size_t at = 0; at < text.size(); at += piece)
        EXPECT_TRUE(lines.Feed(text.substr(at, piece)).ok());
    EXPECT_TRUE(lines.Finish().ok());
    split.controls = lines.controlsLeftOut();
    split.otherLineEnds = lines.otherLineEnds();
    return split;
}

TEST(EpubTextLines, LinesAndCountsDoNotDependOnWhereThePiecesEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        size_t controls, otherLineEnds;
    };
    // In the fourth text the four ends other than CRLF are the CRs after a, c and d and the LF
    // after b; a CR that closes a piece must wait for the next piece to be told apart from CRLF.
    // Tab stays, Ctrl-Z and 0x01 are counted and dropped, and Windows-1252 bytes come out as
    // UTF-8.
    const Case cases[] = {
        {"", {""}, 0, 0},
        {"one\r\ntwo", {"one", "two"}, 0, 0},
        {"one\r\n", {"one", ""}, 0, 0},
        {"a\rb\nc\r\r\nd\r", {"a", "b", "c", "", "d", ""}, 0, 4},
        {"tab\there\x1A\x01!", {"tab\there!"}, 2, 0},
        {"caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}, 0, 0},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}}) {
            const Split split = SplitInPieces(c.text, piece);
            EXPECT_EQ(split.lines, c.lines) << c.text << " in pieces of " << piece;
            EXPECT_EQ(split.controls, c.controls) << c.text;
            EXPECT_EQ(split.otherLineEnds, c.otherLineEnds) << c.text;
        }
    }
}

}  // namespace
}  // namespace quire
