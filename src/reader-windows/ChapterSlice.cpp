/*
 * Fills a ChapterSlice from the ChapterUnits it opens. Open resets the slice before opening the
 * chapter's byte range. Gather walks units backward and forward from one place, reads their bytes
 * in one read, and makes every held unit's offsets relative to the slice's first byte. Close
 * leaves an empty slice that counts as being at its end.
 */
#include "reader-windows/ChapterSlice.h"

#include <algorithm>

namespace quire {

bool ChapterSlice::Open(const std::string& path, int64_t start, int64_t length,
                        BookEncoding encoding) {
    Close();
    return units_.Open(path, start, length, encoding);
}

void ChapterSlice::Close() {
    units_.Close();
    base_ = 0;
    atEnd_ = true;
    bytes_.clear();
    held_.clear();
}

void ChapterSlice::Gather(int64_t at, int64_t unitsBefore, int64_t unitsAfter, int64_t bytes) {
    const ChapterUnits::Unit around = units_.UnitAround(at);
    std::vector<ChapterUnits::Unit> before;
    int64_t taken = 0;
    // Each bound is checked before a unit is added, so the last unit taken may carry the bytes
    // past `bytes`.
    for (ChapterUnits::Unit unit = around;
         unit.start > 0 && int64_t(before.size()) < unitsBefore && taken < bytes;) {
        unit = units_.UnitAround(unit.start - 1);
        taken += unit.next - unit.start;
        before.push_back(unit);
    }
    held_.assign(before.rbegin(), before.rend());
    held_.push_back(around);
    taken = 0;
    for (int64_t after = 0; !units_.IsLast(held_.back()) && after < unitsAfter && taken < bytes;
         ++after) {
        held_.push_back(units_.UnitFrom(held_.back().next));
        taken += held_.back().next - held_.back().start;
    }
    atEnd_ = units_.IsLast(held_.back());
    base_ = held_.front().start;
    bytes_ = units_.Read(base_, held_.back().next - base_);
    if (int64_t(bytes_.size()) != held_.back().next - base_) {
        // A read that failed holds nothing: an empty unit where the place was.
        held_.assign(1, ChapterUnits::Unit{at, at, at});
        base_ = at;
        bytes_.clear();
    }
    // Offsets become slice-relative: with base_ 4096, a unit at chapter bytes 4100 to 4180 is held
    // as 4 to 84.
    for (ChapterUnits::Unit& unit : held_) {
        unit.start -= base_;
        unit.textEnd -= base_;
        unit.next -= base_;
    }
}

}  // namespace quire
