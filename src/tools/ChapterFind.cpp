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

void ChapterFind::Begin(std::string_view findText) {
    if (SameText(findText)) return;
    lastText_ = std::string(findText);
    position_ = 0;
}

int64_t ChapterFind::HitIn(std::string_view text, size_t from, std::string_view findText,
                           int64_t* length) const {
    if (encoding_ == BookEncoding::kUnicode) return FindFoldedUtf8(text, findText, from, length);
    *length = int64_t(findText.size());
    return FindAsciiFold(text, findText, from);
}

void ChapterFind::Took(std::string_view text, int64_t hit, int64_t length, int64_t base) {
    hitLength_ = length;
    int step = 1;
    char32_t code = 0;
    if (encoding_ == BookEncoding::kUnicode)
        step = std::max(1, DecodeUtf8At(text, size_t(hit), &code));
    position_ = int32_t(base + hit + step);
}

std::optional<int64_t> ChapterFind::FindNext(std::string_view chapter, std::string_view findText) {
    Begin(findText);
    int64_t length = 0;
    const int64_t hit = HitIn(chapter, size_t(std::max<int32_t>(position_, 0)), findText, &length);
    if (hit < 0) return std::nullopt;
    Took(chapter, hit, length, 0);
    return hit;
}

std::optional<int64_t> ChapterFind::FindNext(int64_t size, const ChapterReader& read,
                                             std::string_view findText) {
    Begin(findText);
    // A hit is at most four bytes for each character of the find text (a folded letter may
    // take more bytes than the one typed), and the find text has no more characters than
    // bytes. A window reads that much past its own part, so a hit starting in its part is
    // whole in it; a hit starting past it is found again, whole, by the next window. UTF-8
    // finds its own character starts, so a window may begin inside a character.
    const int64_t overlap = 4 * int64_t(findText.size());
    std::string window;
    for (int64_t base = std::max<int32_t>(position_, 0); base < size; base += kWindow) {
        const int64_t want = std::min(kWindow + overlap, size - base);
        if (!read(base, want, &window) || int64_t(window.size()) != want) return std::nullopt;
        int64_t length = 0;
        const int64_t hit = HitIn(window, 0, findText, &length);
        if (hit < 0 || (hit >= kWindow && base + want < size)) continue;
        Took(window, hit, length, base);
        return base + hit;
    }
    return std::nullopt;
}

}  // namespace quire
