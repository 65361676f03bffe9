#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/BookDetails.h"
#include "container/BookEncoding.h"
#include "container/ItemRange.h"
#include "runtime/Status.h"

namespace quire {

// One stored item for the writer: the name written into the contents block, and where its
// bytes come from (a file read by streaming, or bytes held in memory). An item with an empty
// name is absent and is written as "[none]" with an empty range.
struct BookItemSource {
    std::string name;         // Windows-1252 bytes as they go into the contents block
    std::string filePath;     // bytes from this file when not empty, streamed
    int64_t fileOffset = 0;   // ... starting at this byte of the file
    int64_t fileLength = -1;  // ... this many bytes; -1: up to the file's end
    std::string bytes;        // otherwise these bytes
    bool absent() const { return name.empty(); }
};

struct BookChapterSource {
    std::string title;       // Windows-1252
    std::string sourcePath;  // the record's second line
    BookItemSource text;     // its name is not written; the range always is
    BookItemSource picture;
    BookItemSource sound;
};

struct BookSource {
    // Unicode: every string and chapter text below is UTF-8, and the contents block begins
    // with the mark (kUnicodeMark) in front of the title.
    BookEncoding encoding = BookEncoding::kWindows1252;
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    BookItemSource background;
    BookItemSource music;
    bool allowCopy = false;
    bool allowPrint = false;
    bool showInstruction = false;
    std::vector<BookChapterSource> chapters;
    // Pictures and sounds (the background and music included) whose bytes equal an earlier
    // one's are stored once, their entries naming the earlier item's range (ranges are
    // absolute, so records may share one). Off: every item has its own bytes, back to back.
    bool shareIdenticalItems = false;
    // Stored in the details block in front of the contents block (BookDetails.h); none when
    // empty, so a book without details is laid out exactly as before.
    BookDetails details;
};

inline constexpr int64_t kMaxBookSize = 2147483647;  // offsets are 32-bit signed
inline constexpr char kAbsentName[] = "[none]";

// Writes program bytes (the reader, copied whole; none when programPath is empty, so the first
// item starts at offset 0) followed by the book laid out as written: items back to back (a
// picture or sound that repeats an earlier one's bytes takes its range, with shareIdenticalItems)
// (background, music, then per chapter text, picture, sound), absent items "[none]" with
// start = end = the next item's offset, the contents block in CR LF lines (13 header lines,
// 10 per chapter; options "1" or "0"; offsets in decimal) behind the details block when the
// book has details, and the trailer (L as 32-bit
// little-endian, then "jjjj"). Items are streamed through a fixed buffer. Writes to a
// temporary file beside outPath and renames it into place, so a failure leaves no half book;
// the result is executable. Refuses a book over 2^31-1 bytes before writing anything, a line
// that holds a CR or a Ctrl-Z (either would cut the contents block short for the reader), and
// an input file that changes size while it is copied.
//
// beforeCommit, when given, is called once the new book is whole in its temporary file, before
// that is renamed into place, with the temporary file's path and where each item lies in it,
// in file order (background, music, then text, picture and sound of each chapter; an absent
// item has its empty range). A failure it returns is WriteBook's: the temporary file goes and
// outPath stays as it was.
using BeforeCommit =
    std::function<Status(const std::string& temporaryPath, const std::vector<ItemRange>& ranges)>;
Status WriteBook(const std::string& programPath, const BookSource& book, const std::string& outPath,
                 const BeforeCommit& beforeCommit = {});

}  // namespace quire
