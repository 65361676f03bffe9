#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "container/ChapterRecord.h"

namespace quire {

class TextFile;

// Reads the record of a chapter as reading the contents from the top would (the 13 header lines
// skipped, then records 0 .. index in turn), but remembers where each record it passed began,
// so that opening the last of 100,000 chapters costs no more than opening the first. The
// offsets are learnt only while no I/O error is pending; otherwise the contents are read from
// the top as before. The contents file must not change while the index is in use.
class ChapterRecordIndex {
public:
    // `contents` must be open, and at its start while no offset is known yet.
    ChapterRecord ReadRecord(TextFile& contents, int index);
    void Clear() { offsets_.clear(); }
    // Takes the offsets of records 0, 1, ... already known, such as those found while the
    // chapter list was read, when that list began exactly 13 lines into the contents.
    void Seed(std::vector<uint32_t> offsets) { offsets_ = std::move(offsets); }

private:
    // offsets_[k]: where record k begins. 32-bit, as the contents block's length is: a list of
    // ten million chapters keeps 40 MB of them, not 80.
    std::vector<uint32_t> offsets_;
};

}  // namespace quire
