#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "container/BookEncoding.h"
#include "container/ItemRange.h"
#include "runtime/Status.h"

namespace quire {

// One entry of the chapter list and the text range a click on it opens.
struct SearchedChapter {
    int number = 0;     // 1-based position in the chapter list
    std::string title;  // the list entry, Windows-1252 bytes
    ItemRange text;     // as the chapter's record gives it
};

// The one place `quire find` opens a book: calls visit for every chapter in list order until
// it returns false. Fails (naming the file) when the book cannot be opened or read.
Status ForEachChapter(const std::string& bookPath,
                      const std::function<bool(const SearchedChapter&)>& visit);

// One line of a chapter text that holds hits, shown once however many it holds.
struct FoundLine {
    int chapter = 0;
    std::string title;             // in the book's encoding, as in the book
    int64_t line = 0;              // 1-based; CR LF, a lone CR and a lone LF each end a line
    std::vector<int64_t> offsets;  // byte offsets of its hits in the chapter text, ascending
    std::string text;              // the line, or a window of it around its first hit
    BookEncoding encoding = BookEncoding::kWindows1252;  // of title and text
};

struct SearchSummary {
    int64_t hits = 0;
    int64_t lines = 0;
    bool complete = true;  // false when the search stopped at maxCount hits
    // Chapters that could not be searched, and why: the first RepeatedProblemLimit's
    // kShownPerKind of them, and how many more there were.
    std::vector<std::string> problems;
    int64_t problemsHeldBack = 0;
};

inline constexpr int64_t kDefaultMaxCount = 10000;

// `quire find`: every hit of needle (Windows-1252, not empty) in every chapter, in chapter
// order, with the reader's Find matching and overlapping hits (the next search starts one
// byte after the last hit). Each chapter's text is the bytes the reader extracts for its
// range, read in place from the book file. Lines go to sink as soon as they are complete; the
// search stops after maxCount hits. Memory does not grow with the book: one read block, one
// chapter record, and the offsets of the line being collected (at most maxCount).
Status SearchBook(const std::string& bookPath, std::string_view needle, int64_t maxCount,
                  const std::function<void(const FoundLine&)>& sink, SearchSummary* summary);

// The line as one output line: chapter number, quoted title, line number, offsets and the
// text, in UTF-8, control characters of the text shown as blanks.
std::string LineText(const FoundLine& line);
// {"format": 1, "text": needle, "hits": n, "complete": bool,
//  "lines": [{"chapter", "title", "line", "offsets": [...], "text"}]}
std::string LinesJson(std::string_view needleUtf8, const std::vector<FoundLine>& lines,
                      const SearchSummary& summary);

}  // namespace quire
