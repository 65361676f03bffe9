/*
 * Packs titles back to back in one string and keeps each title's end as a 32-bit offset.
 */
#include "container/ChapterTitles.h"

namespace quire {

void ChapterTitles::Add(std::string_view title) {
    bytes_.append(title);
    ends_.push_back(uint32_t(bytes_.size()));
}

void ChapterTitles::Clear() {
    bytes_.clear();
    ends_.clear();
}

std::string_view ChapterTitles::operator[](size_t i) const {
    // Title 0 starts at 0, and every later title starts where the one before it ended.
    const uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

}  // namespace quire
