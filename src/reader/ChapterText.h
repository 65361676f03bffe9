#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "container/BookEncoding.h"

namespace quire {

// A chapter's bytes as the text box shows them, and the exact map between byte offsets in the
// chapter, the chapter's characters and positions in the text box's document.
//
// Characters: one per byte, except that a CR LF pair is one line break; a lone CR or a lone LF
// is a line break of its own, one character for its one byte. In a Unicode book a character
// is a UTF-16 unit of the decoded text: a UTF-8 sequence of two or three bytes is one, of four
// bytes two (a surrogate pair, whose second unit maps to its second byte), and a byte that
// begins no sequence one (U+FFFD). The bytes beyond a sequence's units, like the LF of a pair,
// take no character of their own.
//
// Pieces: the text box lays out a block (a line) whole before it paints any of it, at about 45
// bytes of memory per character, and its line breaking rescans a run without a break
// opportunity for every screen line it makes: one line of 16 MiB took 7.5 s and 700 MiB to
// show, one of 1 MiB of letters without a space 40 s, and the time grows with the square of
// such a run. A line longer than kLongestPiece characters therefore reaches the document as
// several blocks, cut after a space where one lies in the last half of each piece. The breaks
// between pieces are the document's alone: positions count them, but byte offsets and the
// characters given back (copy, drag, what a screen reader reads) never contain them. The
// reader sees a screen line end early at each cut, once in about 180 screen lines of a long
// paragraph.
class ChapterText {
public:
    // Characters in a piece at most. A piece of this size is laid out in 20 to 30 ms even
    // without a space in it (about 200 screen lines), so scrolling onto a new one never stalls.
    static constexpr int64_t kLongestPiece = int64_t(16) * 1024;

    // Reads the bytes and returns the document's text: '\n' for every line break and for
    // every break between pieces of a long line.
    QString Assign(std::string_view bytes, BookEncoding encoding = BookEncoding::kWindows1252);

    int64_t byteLength() const { return byteLength_; }
    int64_t characterCount() const { return characterCount_; }
    // Positions in the document's text: the chapter's characters and the piece breaks.
    int64_t positionCount() const { return characterCount_ + int64_t(pieceStarts_.size()); }
    // Positions of the breaks between pieces, ascending.
    std::vector<int64_t> PieceBreakPositions() const;
    // Whether the document's character at this position is a break between pieces.
    bool IsPieceBreak(int64_t position) const;

    // Position of the character that byte offset k begins (0 <= k <= byteLength()). An offset
    // on the LF of a CR LF pair maps to the position after the line break; an offset where a
    // piece begins maps to the piece's first character, after the piece break.
    int64_t PositionOf(int64_t byteOffset) const;
    // The document positions [first, second) that show the bytes [offset, offset + length).
    // The end lies right after the last byte's character, so a range that ends where a piece
    // begins takes no piece break with it.
    std::pair<int64_t, int64_t> PositionsOf(int64_t offset, int64_t length) const;
    // The byte offset of a document position: the CR of a pair for a line break, the first
    // byte of the next piece for a piece break.
    int64_t ByteOffsetOf(int64_t position) const;

    // Between characters and positions, for those who count the chapter's characters (screen
    // readers). A character's position lies after the piece break before it; the end of a
    // range that stops before `character` lies before that break; a piece break's position
    // counts as the character of the piece it begins. All clamp to the chapter.
    int64_t PositionOfCharacter(int64_t character) const;
    int64_t EndPositionBefore(int64_t character) const;
    int64_t CharacterAt(int64_t position) const;

    // The chapter's characters shown by `shown`, the document's text from position `from` on
    // with U+2029 between blocks (as QTextCursor::selectedText gives it): piece breaks left
    // out, line breaks as '\n'.
    QString CharactersOf(const QString& shown, int64_t from) const;

private:
    int64_t CharacterOf(int64_t byteOffset) const;
    // Finds the line breaks and the pieces of every long line.
    void MapLines(std::string_view bytes);
    void CutLongLine(std::string_view line, int64_t firstCharacter);
    // The Unicode book's Assign: decoded first, then cut into pieces by characters.
    QString AssignUtf8(std::string_view bytes);
    void CutLongLines(const QString& decoded);

    int64_t byteLength_ = 0;
    int64_t characterCount_ = 0;
    // Byte offsets, ascending, of the bytes that take no character: the LF of every CR LF, and
    // in a Unicode book the bytes of a sequence beyond its UTF-16 units.
    std::vector<int64_t> skippedBytes_;
    std::vector<int64_t> pieceStarts_;  // characters a new piece begins at, ascending
};

}  // namespace quire
