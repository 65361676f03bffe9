#include "tools/ChapterFind.h"

#include <algorithm>

#include "container/ChapterSearch.h"
#include "runtime/ShortString.h"

namespace quire {

void ChapterFind::Reset() {
    position_ = 0;
    lastText_.clear();
}

std::optional<int64_t> ChapterFind::FindNext(std::string_view chapter, std::string_view findText) {
    if (AsciiUpper(findText) != AsciiUpper(lastText_)) {
        lastText_ = std::string(findText);
        position_ = 0;
    }
    const int64_t hit = FindAsciiFold(chapter, findText, size_t(std::max<int32_t>(position_, 0)));
    if (hit < 0) return std::nullopt;
    position_ = int32_t(hit + 1);
    return hit;
}

}  // namespace quire
