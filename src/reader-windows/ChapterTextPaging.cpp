// The chapter text view's paged mode (see ChapterTextView.h): the slice of units it holds,
// and how it follows the top line and the caret through a chapter it never holds whole.
#include <algorithm>

#include "reader-windows/ChapterTextView.h"

namespace quire {

bool ChapterTextView::ShowPaged(const std::string& path, int64_t start, int64_t length) {
    if (!slice_.Open(path, start, length,
                     unicode_ ? BookEncoding::kUnicode : BookEncoding::kWindows1252)) {
        SetText({});
        return false;
    }
    paged_ = true;
    // The bar's values are ints: a chapter past 2^30 bytes is counted in larger steps.
    scrollShift_ = 0;
    while ((slice_.chapter().size() >> scrollShift_) > (int64_t(1) << 30)) ++scrollShift_;
    base_ = 0;
    anchor_ = caret_ = 0;
    Reslice(0);
    top_ = 0;
    UpdateScrollBar();
    ::InvalidateRect(window_, nullptr, TRUE);
    ShownChanged();
    return true;
}

int64_t ChapterTextView::topOffset() const {
    if (lines_.empty()) return base_;
    return base_ + lines_[size_t(std::clamp<int64_t>(top_, 0, int64_t(lines_.size()) - 1))].start;
}

bool ChapterTextView::InSlice(int64_t position) const {
    const int64_t size = int64_t(bytes_.size());
    return position >= 0 && (position < size || (position == size && slice_.atEnd()));
}

void ChapterTextView::Reslice(int64_t at) {
    const int64_t page = VisibleLines();
    const int64_t before = 2 * page + 2, after = 3 * page + 2;
    const int64_t oldBase = base_;
    // Units are gathered by count (each is a line at least) and by bytes (prose fills a screen
    // in a few KiB); the rare slice whose bytes made too few lines is gathered again, larger.
    for (int64_t bytes = 16 * 1024;; bytes *= 4) {
        slice_.Gather(at, before, after, bytes);
        bytes_ = slice_.bytes();
        base_ = slice_.base();
        Decode();
        wrappedWidth_ = -1;
        Wrap();
        const int64_t row = int64_t(LineOf(at - base_));
        if (((row >= before || slice_.atStart()) &&
             (int64_t(lines_.size()) - row >= after || slice_.atEnd())) ||
            bytes >= (int64_t(1) << 26))
            break;
    }
    caret_ += oldBase - base_;
    anchor_ += oldBase - base_;
    ::InvalidateRect(window_, nullptr, FALSE);
}

void ChapterTextView::KeepSliceAround() {
    if (!paged_ || lines_.empty()) return;
    const int64_t page = VisibleLines();
    const bool shortAbove = top_ < page && !slice_.atStart();
    const bool shortBelow = int64_t(lines_.size()) - top_ - page < page && !slice_.atEnd();
    if (!shortAbove && !shortBelow) return;
    const int64_t topAt = topOffset();
    Reslice(topAt);
    top_ = int64_t(LineOf(topAt - base_));
}

void ChapterTextView::JumpTo(int64_t at) {
    at = std::clamp<int64_t>(at, 0, size());
    Reslice(at);
    top_ = -1;
    ScrollTo(int64_t(LineOf(at - base_)));
}

}  // namespace quire
