#include "tools/ChapterFind.h"

#include <algorithm>

#include "container/ChapterSearch.h"
#include "runtime/ShortString.h"
#include "runtime/Utf8.h"
#include "tools/UnicodeCaseFolding.h"

namespace quire {

void ChapterFind::Reset() {
    position_ = 0;
    lastText_.clear();
}

bool ChapterFind::SameText(std::string_view findText) const {
    if (encoding_ == BookEncoding::kWindows1252)
        return AsciiUpper(findText) == AsciiUpper(lastText_);
    // Equal when the find text, folded, covers the whole of the last one.
    int64_t length = 0;
    return FindFoldedUtf8(lastText_, findText, 0, &length) == 0 &&
           length == int64_t(lastText_.size());
}

std::optional<int64_t> ChapterFind::FindNext(std::string_view chapter, std::string_view findText) {
    if (!SameText(findText)) {
        lastText_ = std::string(findText);
        position_ = 0;
    }
    const size_t from = size_t(std::max<int32_t>(position_, 0));
    if (encoding_ == BookEncoding::kWindows1252) {
        const int64_t hit = FindAsciiFold(chapter, findText, from);
        if (hit < 0) return std::nullopt;
        hitLength_ = int64_t(findText.size());
        position_ = int32_t(hit + 1);
        return hit;
    }
    const int64_t hit = FindFoldedUtf8(chapter, findText, from, &hitLength_);
    if (hit < 0) return std::nullopt;
    char32_t code = 0;
    position_ = int32_t(hit + std::max(1, DecodeUtf8At(chapter, size_t(hit), &code)));
    return hit;
}

}  // namespace quire
