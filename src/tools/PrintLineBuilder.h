#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quire {

// Turns chapter text (Windows-1252 bytes) into the lines sent to the printer, fed in chunks of
// any size so a chapter of any length needs no buffer beyond one line.
//
// Rules, in bytes:
//  - CR (13) ends a printed line; an empty line prints as a blank line. The byte right after a
//    CR belongs to the line end: it starts the next line when it is above 31, and is dropped
//    otherwise (the LF of a CR LF pair, a second CR, a tab, any byte 0..31). A CR as the last
//    byte of the text has no such byte.
//  - Every other byte, control bytes included, is kept; the printer device acts on tab, line
//    feed and form feed itself.
//  - When a line reaches 81 bytes it is broken at its last space: with the space at 1-based
//    position s >= 2 the first s-1 bytes are printed and the bytes after the space stay; with no
//    space, or a space only at position 1, all 81 bytes are printed as one line. So an unbroken
//    printed line holds at most 81 bytes, a line broken at a space at most 80.
//  - Finish() prints what is left, when anything is.
//
// In a Unicode book (SetUtf8) the same rules count columns, not bytes: a character takes one
// column, an East Asian wide or full-width one (IsEastAsianWide) two; a UTF-8 continuation byte
// (80 to BF) adds to the character in front of it, so no printed line ends inside a character.
// A line is broken once it holds more than 80 columns and the next character begins (or the
// line ends), at its last break: a space as above, or the place between two wide characters
// (Chinese and Japanese have no spaces) where the part before holds at most 80 columns, the
// later of the two; nothing is dropped at the latter. With no break the whole line is printed.
// A line whose bytes reach 328 (stray continuation bytes, which add no columns) is broken so
// too, when the next character begins, whatever its columns.
// A place between two wide characters obeys the line-start and line-end rules of Chinese and
// Japanese (CjkLineRules.h): none is taken before a closing mark (。、」, small kana) nor after
// an opening one (「（): the break moves back to the last place that obeys them, so the mark
// goes down to the next line with the character it belongs to, and a printed line never grows
// past 80 columns for it. Only where no place in the line obeys them is the last place taken
// anyway. Breaks at spaces, and Windows-1252 books, are as before.
//
// The sink receives each printed line as bytes still in the book's encoding; the view is valid
// only during the call.
class PrintLineBuilder {
public:
    using LineSink = std::function<void(std::string_view line)>;

    // A line is broken once it holds more than this many bytes.
    static constexpr std::size_t kLineLimit = 80;

    explicit PrintLineBuilder(LineSink sink);

    void SetUtf8(bool utf8) { utf8_ = utf8; }

    void Feed(std::string_view bytes);

    // Puts bytes [offset, offset + length) of a text too large to hold whole into *into (whose
    // room is used again from one read to the next); false when they cannot be read.
    using RangeReader = std::function<bool(int64_t offset, int64_t length, std::string* into)>;
    // The most FeedRange reads at once, in bytes.
    static constexpr int64_t kRangeChunk = int64_t(64) * 1024;
    // Feeds bytes [0, size) of such a text read through `read` a chunk at a time, so that what
    // is held follows the chunk, not the text. False when a read fails or gives nothing: what
    // came before it has been fed, and nothing is finished.
    bool FeedRange(int64_t size, const RangeReader& read, int64_t chunk = kRangeChunk);
    // Ends the text: prints the unfinished line, if any. Feeding after Finish starts afresh.
    void Finish();

private:
    void Append(char byte);
    void AppendUtf8(char byte);
    // Breaks a line over the limit; in UTF-8 its last character is whole.
    void BreakLongLine();
    void BreakLongUtf8Line();
    // In UTF-8: the columns of the whole line, its last character counted too.
    std::size_t Columns() const;
    // In UTF-8: lastStart_ and columnsBefore_ for the line as line_ now holds it.
    void Recount();
    void Emit(std::size_t length);
    bool StartsCharacter(char byte) const;

    LineSink sink_;
    // A character takes up to four bytes of UTF-8; a line holds up to 81 columns and the
    // character that begins after them.
    std::array<char, (kLineLimit + 2) * 4> line_{};
    std::size_t length_ = 0;         // bytes in line_
    std::size_t characters_ = 0;     // bytes in line_, outside UTF-8
    std::size_t lastStart_ = 0;      // in UTF-8: where line_'s last character begins
    std::size_t columnsBefore_ = 0;  // in UTF-8: columns of the characters before it
    bool utf8_ = false;
    bool afterCarriageReturn_ = false;  // the next byte is the one that follows a CR
};

}  // namespace quire
