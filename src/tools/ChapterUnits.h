#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "container/BookEncoding.h"
#include "runtime/ReadOnlyFile.h"

namespace quire {

// A chapter read from the book file a block at a time, for a view whose cost follows what it
// shows rather than the chapter's size: nothing here ever holds or scans the whole chapter.
//
// The chapter is cut into units, each laid out on its own: a unit runs from a line start to
// the next line break, and a long line is cut again near every kGrid-th byte, after a space
// found within kSlack bytes of that grid point, or else at the first character boundary from
// it (no cut where a line break comes first in that window: the break ends the unit). Every
// cut is so decided by the bytes around its grid point alone, so the unit around any offset is
// found by reading at most two grid steps back, and no unit holds more than kGrid + kSlack
// bytes. A cut ends a screen line early, once in about fifty screen lines of a long paragraph.
//
// Offsets are bytes in the chapter; a character boundary is an offset where a character begins
// (never the LF of a CR LF pair, never inside a UTF-8 sequence; a byte that begins no sequence
// is a character of its own), or the chapter's end. Line breaks are CR LF, a lone CR or a lone
// LF.
class ChapterUnits {
public:
    static constexpr int64_t kGrid = 4096;
    static constexpr int64_t kSlack = 128;

    // One unit: text bytes [start, textEnd), then its line break (if any) up to next.
    struct Unit {
        int64_t start = 0;
        int64_t textEnd = 0;
        int64_t next = 0;
    };

    // Opens bytes [start, start + length) of the file at path as the chapter (cut at the file's
    // end); false (and nothing shown) when it cannot be opened.
    bool Open(const std::string& path, int64_t start, int64_t length, BookEncoding encoding);
    void Close();
    int64_t size() const { return size_; }
    // Where the chapter begins in the file.
    int64_t start() const { return start_; }
    BookEncoding encoding() const { return encoding_; }
    // The open file; kNoFile when none is open.
    NativeFile file() const { return file_ ? file_->file() : kNoFile; }

    // Bytes [offset, offset + length) clamped to the chapter; a read that fails gives nothing.
    std::string Read(int64_t offset, int64_t length) const;
    // The same into *into, whose room is used again: false (and *into empty) when the read
    // fails.
    bool ReadInto(int64_t offset, int64_t length, std::string* into) const;

    // The unit that holds `offset` (the last unit for the chapter's end; for an offset on a
    // line break, the unit the break ends).
    Unit UnitAround(int64_t offset) const;
    Unit UnitFrom(int64_t start) const;
    bool IsLast(const Unit& unit) const { return unit.textEnd >= size_; }

    // The character boundary after and before `offset` (a CR LF pair is one step).
    int64_t NextBoundary(int64_t offset) const;
    int64_t PreviousBoundary(int64_t offset) const;
    // The character boundary at or before `offset`.
    int64_t BoundaryAtOrBefore(int64_t offset) const;

    // The chapter line that holds `offset` (for an offset on a line break, the line the break
    // ends): its first byte, and the first byte after its line break. Read a block at a time
    // as far as the line reaches, so a line of a GiB costs a scan of it.
    std::pair<int64_t, int64_t> LineAround(int64_t offset) const;

private:
    // Where the cut near grid point k*kGrid lies, or -1 for none.
    int64_t CutNear(int64_t k) const;

    std::unique_ptr<ReadOnlyFile> file_;
    int64_t start_ = 0;
    int64_t size_ = 0;
    BookEncoding encoding_ = BookEncoding::kWindows1252;
};

}  // namespace quire
