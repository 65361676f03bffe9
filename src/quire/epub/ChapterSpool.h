#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "container/ChapterRecord.h"
#include "container/SpoolFile.h"
#include "runtime/Status.h"

namespace quire {

class BookSession;

// A book's chapter list, each entry with the record a click on it reads, exactly as
// BookSession::WalkChapters gives them, set aside on disk so that the chapters can be worked
// on one at a time once the walk is over. Work during the walk would change what it reads: an
// extraction fetches the pending I/O error that a bad record number leaves, and the reader
// reads its whole list before a chapter is opened. Memory stays flat however many chapters.
class ChapterSpool {
public:
    ChapterSpool() = default;

    // Walks the chapter list of book, right behind its ReadHeader; the spool is made beside
    // besidePath (the file being written).
    Status Fill(BookSession& book, const std::string& besidePath);
    int count() const { return count_; }

    // Every entry in list order; stops at the first failing visit and returns its status.
    // index is 0-based.
    using Visitor =
        std::function<Status(int index, const std::string& title, const ChapterRecord& record)>;
    Status ForEach(const Visitor& visit);

private:
    SpoolFile spool_{"the chapter list"};
    int count_ = 0;
};

}  // namespace quire
