/*
 * Reads a chapter record by seeking to the nearest record start already known, then skipping whole
 * records forward and remembering each start it passes.
 */
#include "container/ChapterRecordIndex.h"

#include <algorithm>

#include "runtime/TextFile.h"

namespace quire {

ChapterRecord ChapterRecordIndex::ReadRecord(TextFile& contents, int index) {
    if (index < 0 || contents.ErrorPending()) {
        SkipHeader(contents);
        return ReadRecordAt(contents, index);
    }
    if (offsets_.empty()) {
        SkipHeader(contents);
        offsets_.push_back(uint32_t(contents.Position()));
    }
    const size_t wanted = size_t(index);
    // For example, index 5 with records 0..2 known seeks to record 2, skips three records and
    // learns where records 3, 4 and 5 begin.
    const size_t known = std::min(wanted, offsets_.size() - 1);
    contents.Seek(offsets_[known]);
    for (size_t k = known; k < wanted; ++k) {
        contents.SkipLines(kRecordLines);
        offsets_.push_back(uint32_t(contents.Position()));
    }
    if (contents.ErrorPending()) offsets_.resize(known + 1);  // a failed read taught nothing
    ChapterRecord record;
    record.Read(contents);
    return record;
}

}  // namespace quire
