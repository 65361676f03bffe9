#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Status.h"

namespace quire {

class BookSession;

// One place where the find text occurs. Strings are Windows-1252 bytes as in the book.
struct SearchHit {
    int chapter = 0;     // 1-based position in the chapter list
    std::string title;   // the chapter's list entry
    int64_t offset = 0;  // byte offset in the chapter text
    std::string line;    // the text line around the hit, shortened around it when long
};

// `quire find`: every hit of needle (Windows-1252) in every chapter, in chapter order, with the
// find dialog's matching (FindAsciiFold: a-z equal to A-Z, every other byte only itself) and
// overlapping hits (the next search starts one byte behind the last hit). Each chapter's text
// is the bytes the reader extracts for its range.
Status FindInBook(BookSession& book, std::string_view needle, std::vector<SearchHit>* hits);

// One hit a line: chapter number, quoted title, offset and the line, in UTF-8; control
// characters of the line shown as blanks.
std::string HitsText(const std::vector<SearchHit>& hits);
// {"text": needle, "count": n, "hits": [{"chapter", "title", "offset", "line"}]}
std::string HitsJson(std::string_view needleUtf8, const std::vector<SearchHit>& hits);

}  // namespace quire
