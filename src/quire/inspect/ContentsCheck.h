#pragma once

#include <string>
#include <vector>

#include "container/BookDetails.h"
#include "container/BookEncoding.h"
#include "container/BookTrailer.h"
#include "container/ItemRange.h"
#include "runtime/Status.h"

namespace quire {

// Something a reader of the book would meet, at a line of the contents block (0: the block as
// a whole). A blocking problem leaves the items or the layout unclear, so the book cannot be
// unpacked or rehosted faithfully; the others only change what the reader shows.
// kind names the problem's sort in a few words ("a record number that is not an integer"), for
// a summary of many problems of one sort; it points to a string that lives as long as the
// program.
struct ContentsProblem {
    int line = 0;
    std::string message;
    bool blocking = true;
    const char* kind = "";
    // Not a fault: the book reads as made, only less well (check says so and still passes).
    bool warning = false;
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

// The 13 header lines as they are written.
// (clang-tidy 14 reports a reserved name in the copy the compiler writes for its array.)
struct CheckedHeader {  // NOLINT(bugprone-reserved-identifier)
    // Unicode when the block begins with the mark, which title then leaves out.
    BookEncoding encoding = BookEncoding::kWindows1252;
    std::string title;
    std::string subtitle;
    std::string windowColour;
    std::string textColour;
    CheckedItem background;
    CheckedItem music;
    std::string optionLines[3];  // copy, print, instruction
};

// What a check found that is judged on the whole book.
struct ContentsVerdict {
    ContentsLocation location;
    int chapters = 0;  // records, an incomplete last one included
    bool blockingProblem = false;
    // True when the book is exactly what the writer lays out (behind a program of unknown
    // length): items back to back in writer order, "[none]" for absent ones, options "1" or
    // "0", plain decimal numbers, CR LF line ends, nothing more. Only then does a book made
    // from its unpacked manifest come out byte for byte the same.
    bool laidOutAsWritten = false;
    // The details block in front of the contents: absent, read, or damaged and ignored (a
    // problem that does not block: the reader never reads it).
    DetailsReading details;
};

// Receives what CheckContents reads, as it reads it: the block is never held whole, so memory
// does not grow with the number of chapters. The order is Begin; the header's problems; Header
// (as far as the block holds it); then per record its problems and Chapter; last the problems
// of the block as a whole. Problems come in line order, whole-block ones (line 0) last.
// A per-item judgement hooks in at Chapter.
class ContentsCheckSink {
public:
    virtual ~ContentsCheckSink() = default;
    virtual void Begin(const ContentsLocation& /*location*/) {}
    virtual void Header(const CheckedHeader& /*header*/) {}
    virtual void Chapter(int /*number*/, const CheckedChapter& /*chapter*/) {}
    virtual void Problem(const ContentsProblem& problem) = 0;
};

// Opens the book at path (read only), checks its trailer and reads its contents block. A
// file that cannot be opened or fails the trailer check is an error, and then the sink has
// heard nothing; everything inside the block goes to the sink as problems. Ranges are checked
// against the stored-items area [0, contents start); header numbers by the header rule, record
// numbers by the record rule.
Status CheckContents(const std::string& path, ContentsCheckSink& sink, ContentsVerdict* verdict);

// The contents block read line by line as the layout defines it, with every problem found,
// all of it held: for books whose every chapter is wanted at once.
struct CheckedContents : CheckedHeader {
    ContentsLocation location;
    std::vector<CheckedChapter> chapters;
    std::vector<ContentsProblem> problems;  // in line order, whole-block problems last
    bool laidOutAsWritten = false;          // as in ContentsVerdict
    DetailsReading details;                 // as in ContentsVerdict

    bool HasBlockingProblem() const;
};

// CheckContents, collected.
Status CheckContents(const std::string& path, CheckedContents* out);

}  // namespace quire
