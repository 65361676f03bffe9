#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ChapterUnits.h"

namespace quire {

// The part of a large chapter a paged view holds at a time: whole units (tools/ChapterUnits)
// around one place, read from the book file in one positioned read. Each unit is laid out on its
// own, so a place keeps its screen lines whichever slice holds it. Nothing here holds or scans
// the whole chapter: a slice costs what its units cost.
class ChapterSlice {
public:
    // Opens bytes [start, start + length) of the file at path as the chapter (cut at the file's
    // end); false when it cannot be opened. The file is only read.
    bool Open(const std::string& path, int64_t start, int64_t length, BookEncoding encoding);
    void Close();
    const ChapterUnits& chapter() const { return units_; }

    // Holds the unit around chapter offset `at`, then units before it while there are fewer
    // than unitsBefore of them and fewer than `bytes` bytes, and units after it likewise up to
    // unitsAfter: so at least that many units, unless a bound of bytes or the chapter's start
    // or end came first.
    void Gather(int64_t at, int64_t unitsBefore, int64_t unitsAfter, int64_t bytes);

    // Where bytes()[0] lies in the chapter.
    int64_t base() const { return base_; }
    const std::string& bytes() const { return bytes_; }
    // The units held, offsets from base().
    const std::vector<ChapterUnits::Unit>& units() const { return held_; }
    bool atStart() const { return base_ == 0; }
    bool atEnd() const { return atEnd_; }

private:
    ChapterUnits units_;
    int64_t base_ = 0;
    bool atEnd_ = true;
    std::string bytes_;
    std::vector<ChapterUnits::Unit> held_;
};

}  // namespace quire
