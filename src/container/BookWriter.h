#pragma once

#include <string>
#include <vector>

#include "runtime/Status.h"

namespace quire {

// One stored item for the writer: the name written into the contents block, and where its
// bytes come from (a file read by streaming, or bytes held in memory). An item with an empty
// name is absent and is written as "[none]" with an empty range.
struct BookItemSource {
    std::string name;        // Windows-1252 bytes as they go into the contents block
    std::string filePath;    // bytes from this file when not empty
    std::string bytes;       // otherwise these bytes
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
};

// Writes program bytes (the reader, copied whole) followed by the book laid out as written:
// items back to back (background, music, then per chapter text, picture, sound), absent items
// "[none]" with start = end = the next item's offset, the contents block in CR LF lines, and
// the trailer. Writes to a temporary file beside outPath and renames it into place, so a
// failure leaves no half book; the result is executable. Refuses a book over 2^31-1 bytes.
Status WriteBook(const std::string& programPath, const BookSource& book,
                 const std::string& outPath);

}  // namespace quire
