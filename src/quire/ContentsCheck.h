#pragma once

#include <string>
#include <vector>

#include "container/BookTrailer.h"
#include "container/ItemRange.h"
#include "runtime/Status.h"

namespace quire {

// Something a reader of the book would meet, at a line of the contents block (0: the block as
// a whole). A blocking problem leaves the items or the layout unclear, so the book cannot be
// unpacked or rehosted faithfully; the others only change what the reader shows.
struct ContentsProblem {
    int line = 0;
    std::string message;
    bool blocking = true;
};

// An item as its lines say, before the reader's cuts: the whole name line, and its numbers.
struct CheckedItem {
    std::string name;
    ItemRange range;
    int line = 0;  // of the name
    bool present() const;
};

struct CheckedChapter {
    std::string title;
    std::string source;
    ItemRange text;
    CheckedItem picture;
    CheckedItem sound;
    int line = 0;  // of the title
};

// The contents block read line by line as the layout defines it, with every problem found.
// (clang-tidy 14 reports a reserved name in the comparison the compiler writes for it.)
struct CheckedContents {  // NOLINT(bugprone-reserved-identifier)
    ContentsLocation location;
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    CheckedItem background;
    CheckedItem music;
    std::string optionLines[3];  // copy, print, instruction
    std::vector<CheckedChapter> chapters;
    std::vector<ContentsProblem> problems;  // in line order, whole-block problems last
    // True when the book is exactly what the writer lays out (behind a program of unknown
    // length): items back to back in writer order, "[none]" for absent ones, options "1" or
    // "0", plain decimal numbers, CR LF line ends, nothing more. Only then does a book made
    // from its unpacked manifest come out byte for byte the same.
    bool laidOutAsWritten = false;

    bool HasBlockingProblem() const;
};

// Opens the book at path (read only), checks its trailer and reads its contents block. A
// file that cannot be opened or fails the trailer check is an error; everything inside the
// block is reported as problems. Ranges are checked against the stored-items area
// [0, contents start); header numbers by the header rule, record numbers by the record rule.
Status CheckContents(const std::string& path, CheckedContents* out);

}  // namespace quire
