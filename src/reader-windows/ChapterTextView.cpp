/*
 * Implements a read-only text view window. WindowProc makes one ChapterTextView per window, and
 * Handle routes its messages to painting, scrolling, caret and key handling. The book bytes in
 * bytes_ are decoded into UTF-16 text_, and for a Unicode book unitOf_ maps each byte to its first
 * unit. They are then wrapped into lines_, byte ranges fitted to the current width. In paged mode
 * only a ChapterSlice is held, offsets are relative to base_, and the caret and anchor may lie
 * outside the bytes held; UnitOf turns byte offsets into text_ indices for drawing.
 */
#include "reader-windows/ChapterTextView.h"

#include <algorithm>

#include "reader-windows/BookText.h"
#include "reader-windows/BufferedPaint.h"
#include "reader-windows/ChapterTextViewAccessible.h"
#include "reader-windows/ShapedLine.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {
namespace {

constexpr wchar_t kClassName[] = L"QuireChapterText";
constexpr int kMargin = 2;  // pixels between the frame and the text

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Must run before Create. CS_DBLCLKS lets double clicks reach the procedure, and the I-beam cursor
// marks the window as text.
void ChapterTextView::Register(HINSTANCE instance) {
    WNDCLASSW kind{};
    kind.style = CS_DBLCLKS;
    kind.lpfnWndProc = WindowProc;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    kind.lpszClassName = kClassName;
    ::RegisterClassW(&kind);
}

// The view is made inside CreateWindowExW, during WM_NCCREATE, so the caller reads back the object
// the window procedure stored in the window's user data.
ChapterTextView* ChapterTextView::Create(HWND parent, int id, HINSTANCE instance) {
    HWND window = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                                    WS_CHILD | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 10, parent,
                                    reinterpret_cast<HMENU>(intptr_t(id)), instance, nullptr);
    return reinterpret_cast<ChapterTextView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Messages before WM_NCCREATE go to the default procedure, since no view is stored yet. On
// WM_NCDESTROY, the window's last message, the pointer is cleared before the view is deleted, so
// no later call finds a deleted view.
LRESULT CALLBACK ChapterTextView::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* view = reinterpret_cast<ChapterTextView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        view = new ChapterTextView(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    if (!view) return ::DefWindowProcW(window, message, w, l);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        return ::DefWindowProcW(window, message, w, l);
    }
    return view->Handle(message, w, l);
}

// Disconnect cuts the accessible object's link to this view, which is about to be deleted; Release
// then drops only this view's own reference.
ChapterTextView::~ChapterTextView() {
    if (!accessible_) return;
    accessible_->Disconnect();
    accessible_->Release();
}

// From the top line's first unit to the end of the last visible line. With top_ 10, 30 visible
// lines and 35 lines in all, the last line is min(35, 40) - 1 = 34.
std::wstring ChapterTextView::shownText() const {
    if (lines_.empty()) return {};
    const int64_t first = std::clamp<int64_t>(top_, 0, int64_t(lines_.size()) - 1);
    const int64_t last = std::min<int64_t>(int64_t(lines_.size()), first + VisibleLines()) - 1;
    const Line& end = lines_[size_t(last)];
    const uint32_t from = UnitOf(lines_[size_t(first)].start);
    return text_.substr(from, UnitOf(int64_t(end.start) + end.length) - from);
}

void ChapterTextView::ShownChanged() const {
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

// Only the client object is answered with the view's own accessible object, which is made on the
// first request. Any other id, or a failed creation, goes to the default procedure.
LRESULT ChapterTextView::AccessibleObject(WPARAM w, LPARAM l) {
    // The object id comes as 32 bits, whether or not the system widened it with its sign.
    if (DWORD(l) != DWORD(OBJID_CLIENT)) return ::DefWindowProcW(window_, WM_GETOBJECT, w, l);
    if (!accessible_) accessible_ = ChapterTextViewAccessible::Create(this, window_);
    if (!accessible_) return ::DefWindowProcW(window_, WM_GETOBJECT, w, l);
    return accessible_->Answer(w);
}

void ChapterTextView::SetFont(HFONT font) {
    font_ = font;
    widths_.Measure(window_, font);
    // The top line's chapter offset is taken before the lines change, so the same text stays at
    // the top.
    const int64_t topAt = topOffset();
    // Wrap does nothing when the width equals wrappedWidth_; -1 matches no width, so the lines are
    // rebuilt for the new character widths.
    wrappedWidth_ = -1;
    if (paged_) {
        // The screens either side are counted in the new lines.
        Reslice(topAt);
        // top_ = -1 lets ScrollTo see a change even when the new top line number equals the old
        // one, so the bar, caret and accessibility event are still refreshed.
        top_ = -1;
        ScrollTo(int64_t(LineOf(topAt - base_)));
    } else {
        Wrap();
    }
    ShownChanged();
}

int ChapterTextView::Advance(size_t i, int x, size_t* next) const {
    return widths_.Advance(bytes_, i, x, unicode_, next);
}

// Windows-1252 is one unit per byte, so the byte offset is the unit index. position must lie in
// 0..bytes_.size(), because line ends, which can reach bytes_.size(), are looked up too.
uint32_t ChapterTextView::UnitOf(int64_t position) const {
    return unicode_ ? unitOf_[size_t(position)] : uint32_t(position);
}

int64_t ChapterTextView::PreviousCharacter(int64_t position) const {
    // At or before the slice's start, the chapter finds the boundary, so the result can be
    // negative: with base_ 4096 and a previous boundary at 4095, position 0 gives -1.
    if (paged_ && position <= 0) return slice_.chapter().PreviousBoundary(base_ + position) - base_;
    if (position <= 0) return 0;
    if (!unicode_) return position - 1;
    // The bytes of one character share its first unit; each stray byte has a unit of its own.
    int64_t p = position - 1;
    while (p > 0 && unitOf_[size_t(p - 1)] == unitOf_[size_t(p)]) --p;
    return p;
}

int64_t ChapterTextView::NextCharacter(int64_t position) const {
    const int64_t size = int64_t(bytes_.size());
    // Likewise, at or past the slice's end the next boundary comes from the chapter and may lie
    // beyond bytes_. Otherwise Advance reports the byte after the character.
    if (paged_ && position >= size) return slice_.chapter().NextBoundary(base_ + position) - base_;
    if (position >= size) return size;
    size_t next = 0;
    Advance(size_t(position), 0, &next);
    return int64_t(next);
}

// A Unicode book also refills unitOf_, so this must run after bytes_ change and before any
// wrapping or drawing reads UnitOf.
void ChapterTextView::Decode() {
    const std::u16string decoded =
        unicode_ ? DecodeUtf8ToUtf16(bytes_, &unitOf_) : DecodeWindows1252(bytes_);
    text_.assign(decoded.begin(), decoded.end());
}

// Leaves paged mode: the whole text is in bytes_, base_ is 0, and the caret and view return to the
// start.
void ChapterTextView::SetText(std::string_view bytes) {
    slice_.Close();
    paged_ = false;
    base_ = 0;
    bytes_.assign(bytes);
    Decode();
    anchor_ = caret_ = 0;
    top_ = 0;
    wrappedWidth_ = -1;
    Wrap();
    ::InvalidateRect(window_, nullptr, TRUE);
    ShownChanged();
}

int ChapterTextView::TextWidth() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    // At least 1, so a window narrower than its margins still wraps, one character per line.
    return std::max<int>(1, client.right - 2 * kMargin);
}

int ChapterTextView::VisibleLines() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    // The whole lines that fit under the top margin, at least 1: a client height of 402 with
    // 20-pixel lines gives (402 - 2) / 20 = 20.
    return std::max<int>(1, (client.bottom - kMargin) / widths_.lineHeight());
}

void ChapterTextView::Wrap() {
    const int width = TextWidth();
    if (width == wrappedWidth_) return;
    wrappedWidth_ = width;
    lines_.clear();
    if (paged_) {
        // Paged, each held unit is one paragraph ending at its textEnd, so its line-end bytes up
        // to next belong to no line.
        for (const ChapterUnits::Unit& unit : slice_.units())
            WrapParagraph(size_t(unit.start), size_t(unit.textEnd), width);
    } else {
        // Paragraphs up to each line end; a final line end is followed by an empty line.
        const size_t n = bytes_.size();
        for (size_t start = 0;;) {
            size_t end = start;
            while (end < n && !IsLineEnd(bytes_[end])) ++end;
            WrapParagraph(start, end, width);
            if (end >= n) break;
            // CR LF counts as one line end, and a lone CR or LF as one too: for "a\r\nb" the next
            // paragraph starts at byte 3.
            start = end + (bytes_[end] == '\r' && end + 1 < n && bytes_[end + 1] == '\n' ? 2 : 1);
        }
    }
    UpdateScrollBar();
}

// Greedy wrapping: characters are added until one would pass width, then the line is cut after the
// last blank or before that character. With width 35 and 10-pixel characters, "ab cd" gives the
// lines "ab " and "cd". A line always keeps its first character, and every line takes the
// direction of the whole paragraph.
void ChapterTextView::WrapParagraph(size_t start, size_t end, int width) {
    const uint32_t firstUnit = UnitOf(int64_t(start));
    const bool rightToLeft = IsRightToLeftText(
        std::wstring_view(text_).substr(firstUnit, UnitOf(int64_t(end)) - firstUnit));
    size_t i = start, lastBlank = SIZE_MAX;
    int x = 0;
    while (i < end) {
        const uint8_t b = uint8_t(bytes_[i]);
        size_t next = 0;
        const int w = Advance(i, x, &next);
        if (x + w > width && i > start) {
            const size_t lineEnd = lastBlank != SIZE_MAX ? lastBlank + 1 : i;
            lines_.push_back({uint32_t(start), uint32_t(lineEnd - start), rightToLeft});
            start = lineEnd;
            i = start;
            x = 0;
            lastBlank = SIZE_MAX;
            continue;
        }
        if (b == ' ' || b == '\t') lastBlank = i;
        x += w;
        // The min keeps the line from running past the paragraph's end.
        i = std::min(next, end);
    }
    lines_.push_back({uint32_t(start), uint32_t(i - start), rightToLeft});
}

// Binary search on the rising line starts for the last line starting at or before position. An
// earlier position gives 0, and a line-end byte falls in the line before it.
size_t ChapterTextView::LineOf(int64_t position) const {
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), position,
                         [](int64_t p, const Line& line) { return p < int64_t(line.start); });
    return after == lines_.begin() ? 0 : size_t(after - lines_.begin() - 1);
}

std::wstring_view ChapterTextView::UnitsOf(const Line& line) const {
    const uint32_t first = UnitOf(line.start), last = UnitOf(int64_t(line.start) + line.length);
    return std::wstring_view(text_).substr(first, last - first);
}

int64_t ChapterTextView::PositionOfUnit(const Line& line, size_t unit) const {
    if (!unicode_) return int64_t(line.start + unit);
    // The first byte of the character the unit begins: unitOf_ rises with the bytes.
    const auto first = unitOf_.begin() + line.start;
    const auto found = std::lower_bound(first, first + line.length, UnitOf(line.start) + unit);
    return int64_t(found - unitOf_.begin());
}

// Left to right, widths are summed up to position, capped at the line's end. Right to left, the
// shaped line sits against the right edge: with width 300 and a shaped width of 120, its caret x
// is shifted by 180.
int ChapterTextView::XOf(const Line& line, int64_t position) const {
    if (line.rightToLeft) {
        const ShapedLine shaped(widths_.dc(), UnitsOf(line), widths_.tabWidth());
        const int64_t at = std::clamp<int64_t>(position, line.start, line.start + line.length);
        return TextWidth() - shaped.width() + shaped.CaretX(UnitOf(at) - UnitOf(line.start));
    }
    int x = 0;
    const int64_t end = std::min<int64_t>(position, int64_t(line.start) + line.length);
    for (size_t i = line.start; int64_t(i) < end;) x += Advance(i, x, &i);
    return x;
}

int64_t ChapterTextView::PositionAt(int x, int y) const {
    const int offset = y - kMargin;
    // Rows above the text round toward minus infinity: with 20-pixel lines, offsets -1 and -20
    // give top_ - 1, and -21 gives top_ - 2.
    const int64_t row = top_ + (offset < 0 ? -1 - (-offset - 1) / widths_.lineHeight()
                                           : offset / widths_.lineHeight());
    return PositionInRow(row, x - kMargin);
}

// Rows above the lines give 0 and rows below give the end of bytes_. In a left-to-right line a
// click lands before the character whose middle lies right of x: for a character at 40 that is 10
// wide, x 44 gives it and x 45 the next one.
int64_t ChapterTextView::PositionInRow(int64_t row, int x) const {
    if (lines_.empty() || row < 0) return 0;
    if (row >= int64_t(lines_.size())) return int64_t(bytes_.size());
    const Line& line = lines_[size_t(row)];
    if (line.rightToLeft) {
        const ShapedLine shaped(widths_.dc(), UnitsOf(line), widths_.tabWidth());
        return PositionOfUnit(line, shaped.UnitAt(x - (TextWidth() - shaped.width())));
    }
    int at = 0;
    const size_t end = size_t(line.start) + line.length;
    for (size_t i = line.start; i < end;) {
        size_t next = 0;
        const int w = Advance(i, at, &next);
        if (x < at + w / 2) return int64_t(i);
        at += w;
        i = next;
    }
    return int64_t(line.start) + line.length;
}

void ChapterTextView::Paint(HDC dc, const RECT& area) {
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = ::SelectObject(dc, font_);
    const int64_t selStart = std::min(anchor_, caret_), selEnd = std::max(anchor_, caret_);
    const bool showSelection = focused_ && selStart != selEnd;
    // One line past the visible ones, for the partly shown line at the bottom.
    const int64_t count = std::min<int64_t>(int64_t(lines_.size()) - top_, VisibleLines() + 1);
    for (int64_t r = 0; r < count; ++r) {
        const Line& line = lines_[size_t(top_ + r)];
        const int y = kMargin + int(r) * widths_.lineHeight();
        if (line.rightToLeft) {
            PaintRightToLeft(dc, line, y, showSelection ? selStart : 0, showSelection ? selEnd : 0);
            continue;
        }
        int x = 0;
        // Runs between tabs and selection edges, each drawn in its colours.
        uint32_t k = 0;
        while (k < line.length) {
            const int64_t at = int64_t(line.start) + k;
            const bool selected = showSelection && at >= selStart && at < selEnd;
            uint32_t end = k;
            int runWidth = 0;
            while (end < line.length) {
                const int64_t p = int64_t(line.start) + end;
                const bool s = showSelection && p >= selStart && p < selEnd;
                const uint8_t b = uint8_t(bytes_[size_t(p)]);
                // A tab always starts a run and ends it at once, so it is drawn alone.
                if (s != selected || (b == '\t' && end > k)) break;
                size_t next = 0;
                runWidth += Advance(size_t(p), x + runWidth, &next);
                end = uint32_t(next - line.start);
                if (b == '\t') break;
            }
            ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            const RECT run{kMargin + x, y, kMargin + x + runWidth, y + widths_.lineHeight()};
            // A tab run draws no characters: ETO_OPAQUE fills its box with the background, as wide
            // as the tab's advance.
            const bool tab = bytes_[line.start + k] == '\t';
            const uint32_t first = UnitOf(at), last = UnitOf(int64_t(line.start) + end);
            ::ExtTextOutW(dc, run.left, y, ETO_OPAQUE | ETO_CLIPPED, &run,
                          tab ? L"" : text_.data() + first, tab ? 0 : UINT(last - first), nullptr);
            x += runWidth;
            k = end;
        }
        // A selected line end shows as a little room after the line.
        const int64_t lineEnd = int64_t(line.start) + line.length;
        if (showSelection && lineEnd >= selStart && lineEnd < selEnd &&
            size_t(lineEnd) < bytes_.size() && IsLineEnd(bytes_[size_t(lineEnd)])) {
            const RECT room{kMargin + x, y, kMargin + x + widths_.ByteWidth(' '),
                            y + widths_.lineHeight()};
            ::FillRect(dc, &room, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    ::SelectObject(dc, oldFont);
}

// The shaped line is aligned right in its row. The selection ends become unit offsets clamped to
// the line; the 0 and 0 passed without a visible selection clamp to an empty range.
void ChapterTextView::PaintRightToLeft(HDC dc, const Line& line, int y, int64_t selStart,
                                       int64_t selEnd) {
    const ShapedLine shaped(dc, UnitsOf(line), widths_.tabWidth());
    const int left = kMargin + TextWidth() - shaped.width();
    const RECT row{kMargin, y, kMargin + TextWidth(), y + widths_.lineHeight()};
    const int64_t lineEnd = int64_t(line.start) + line.length;
    const auto unitOf = [&](int64_t p) {
        return size_t(UnitOf(std::clamp<int64_t>(p, line.start, lineEnd)) - UnitOf(line.start));
    };
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    shaped.Draw(left, y, row, unitOf(selStart), unitOf(selEnd));
    // A selected line end shows as a little room where the line ends, at its left.
    if (lineEnd >= selStart && lineEnd < selEnd && size_t(lineEnd) < bytes_.size() &&
        IsLineEnd(bytes_[size_t(lineEnd)])) {
        const RECT room{left - widths_.ByteWidth(' '), y, left, y + widths_.lineHeight()};
        ::FillRect(dc, &room, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

void ChapterTextView::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // Paged, a chapter of 3 GiB has scrollShift_ 2, so nMax is 805,306,368 and a top at byte 2^31
    // shows at 2^29.
    if (paged_) {
        // Byte positions: the page is the bytes from the top line to the line below the view.
        const int64_t below = top_ + VisibleLines();
        const int64_t shownEnd = below < int64_t(lines_.size())
                                     ? int64_t(lines_[size_t(below)].start)
                                     : int64_t(bytes_.size());
        const int64_t top = topOffset();
        info.nMax = int(size() >> scrollShift_);
        info.nPage = UINT(std::max<int64_t>(1, (base_ + shownEnd - top) >> scrollShift_));
        info.nPos = int(top >> scrollShift_);
    } else {
        info.nMax = std::max<int>(0, int(lines_.size()) - 1);
        info.nPage = UINT(VisibleLines());
        info.nPos = int(top_);
    }
    ::SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

// Clamped so the last page is full: with 100 lines and 20 visible, top_ stays in 0..80.
// KeepSliceAround may reslice and renumber top_, so the bar and caret are updated after it.
void ChapterTextView::ScrollTo(int64_t topLine) {
    const int64_t last = std::max<int64_t>(0, int64_t(lines_.size()) - VisibleLines());
    topLine = std::clamp<int64_t>(topLine, 0, last);
    if (topLine == top_) return;
    top_ = topLine;
    KeepSliceAround();
    UpdateScrollBar();
    ::InvalidateRect(window_, nullptr, FALSE);
    PlaceCaret();
    ShownChanged();
}

void ChapterTextView::ScrollIntoView(int64_t position) {
    // position is slice-relative, so base_ + position is its chapter offset; JumpTo moves base_,
    // so the position is rebased to the new slice.
    if (paged_ && !InSlice(position)) {
        // Far from the slice: a new one around the place, which comes to the top.
        const int64_t at = base_ + position;
        JumpTo(at);
        position = at - base_;
    }
    // Scrolls as little as needed: up so the row is at the top, or down so it is the last visible
    // line.
    const int64_t row = int64_t(LineOf(position));
    if (row < top_)
        ScrollTo(row);
    else if (row >= top_ + VisibleLines())
        ScrollTo(row - VisibleLines() + 1);
}

void ChapterTextView::PlaceCaret() {
    if (!focused_ || lines_.empty()) return;
    if (paged_ && !InSlice(caret_)) {
        ::SetCaretPos(-kMargin - 1, -widths_.lineHeight() - 1);  // out of sight, as it is
        return;
    }
    const size_t row = LineOf(caret_);
    const int y = kMargin + int(int64_t(row) - top_) * widths_.lineHeight();
    ::SetCaretPos(kMargin + XOf(lines_[row], caret_), y);
}

void ChapterTextView::MoveCaret(int64_t position, bool extend) {
    // Clamped to the whole chapter in slice-relative terms, from -base_ to size() - base_, so the
    // caret may leave the slice until ScrollIntoView gathers a slice around it.
    caret_ = std::clamp<int64_t>(position, -base_, size() - base_);
    if (!extend) anchor_ = caret_;
    ScrollIntoView(caret_);
    PlaceCaret();
    ::InvalidateRect(window_, nullptr, FALSE);
}

void ChapterTextView::Select(int64_t start, int64_t length) {
    const int64_t size = this->size();
    // The anchor is set before MoveCaret, so a reslice there rebases it along with the caret.
    anchor_ = std::clamp<int64_t>(start, 0, size) - base_;
    MoveCaret(std::clamp<int64_t>(start + length, 0, size) - base_, true);
    ScrollIntoView(anchor_);
}

std::string ChapterTextView::selectedBytes() const {
    const int64_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
    // Paged, the selection may reach past the slice, so it is read from the chapter rather than
    // from bytes_.
    if (paged_) return slice_.chapter().Read(base_ + start, end - start);
    return bytes_.substr(size_t(start), size_t(end - start));
}

void ChapterTextView::OnKey(WPARAM key) {
    const bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (lines_.empty()) return;
    // Paged, a caret scrolled out of the slice comes back into it first, as into view.
    if (paged_ && !InSlice(caret_)) ScrollIntoView(caret_);
    const size_t row = LineOf(caret_);
    const Line line = lines_[row];
    const int x = XOf(line, caret_);
    // The same place in another line, as near the caret's x as its characters allow.
    const auto toRow = [&](int64_t target) {
        target = std::clamp<int64_t>(target, 0, int64_t(lines_.size()) - 1);
        return PositionInRow(target, x);
    };
    // A page up or down: the view moves, then the caret by as many lines (a new slice may
    // have come, so its line is found again).
    const auto page = [&](int64_t lines) {
        ScrollTo(top_ + lines);
        MoveCaret(toRow(int64_t(LineOf(caret_)) + lines), shift);
    };
    // In a right-to-left line the caret moves the way the arrow points: left is onward.
    if (line.rightToLeft && (key == VK_LEFT || key == VK_RIGHT))
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    switch (key) {
        case VK_LEFT:
            MoveCaret(PreviousCharacter(caret_), shift);
            break;
        case VK_RIGHT:
            MoveCaret(NextCharacter(caret_), shift);
            break;
        case VK_UP:
            MoveCaret(toRow(int64_t(row) - 1), shift);
            break;
        case VK_DOWN:
            MoveCaret(toRow(int64_t(row) + 1), shift);
            break;
        case VK_PRIOR:
            page(-VisibleLines());
            break;
        case VK_NEXT:
            page(VisibleLines());
            break;
        case VK_HOME:
            // With Ctrl, to the chapter's start or end as slice-relative offsets; without it, to
            // the caret line's start or end.
            MoveCaret(ctrl ? -base_ : int64_t(line.start), shift);
            break;
        case VK_END:
            MoveCaret(ctrl ? size() - base_ : int64_t(line.start) + line.length, shift);
            break;
        case 'A':
            if (ctrl) SelectAll();
            break;
        case 'C':
        case VK_INSERT:
            // Copying is left to the parent, sent a WM_COMMAND with kCopyKey and this control's
            // id.
            if (ctrl)
                ::SendMessageW(::GetParent(window_), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(window_), kCopyKey),
                               reinterpret_cast<LPARAM>(window_));
            break;
        default:
            break;
    }
}

LRESULT ChapterTextView::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_GETDLGCODE: {
            // Escape and Enter are the view's own (they do nothing); Tab moves on.
            LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
            const auto* msg = reinterpret_cast<const MSG*>(l);
            if (msg && msg->message == WM_KEYDOWN &&
                (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_SIZE: {
            // Paged, the top line stays where it is in the chapter.
            const int64_t topAt = topOffset();
            Wrap();
            if (paged_) top_ = int64_t(LineOf(topAt - base_));
            KeepSliceAround();
            UpdateScrollBar();
            // This clamps top_ when the new size leaves room under the last line; otherwise
            // ScrollTo returns at once.
            ScrollTo(top_);
            ShownChanged();
            return 0;
        }
        case WM_ERASEBKGND:
            // Paint fills the whole client area, so erasing it first would only add flicker.
            return 1;
        case WM_PAINT:
            PaintBuffered(window_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
            return 0;
        case WM_SETFOCUS:
            // The caret is made on gaining focus and destroyed on losing it. The repaint shows or
            // hides the selection, which is drawn only with focus.
            focused_ = true;
            ::CreateCaret(window_, nullptr, 1, widths_.lineHeight());
            PlaceCaret();
            ::ShowCaret(window_);
            ::InvalidateRect(window_, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            ::DestroyCaret();
            ::InvalidateRect(window_, nullptr, FALSE);
            return 0;
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            ::GetScrollInfo(window_, SB_VERT, &info);
            switch (LOWORD(w)) {
                case SB_LINEUP:
                    ScrollTo(top_ - 1);
                    break;
                case SB_LINEDOWN:
                    ScrollTo(top_ + 1);
                    break;
                case SB_PAGEUP:
                    ScrollTo(top_ - VisibleLines());
                    break;
                case SB_PAGEDOWN:
                    ScrollTo(top_ + VisibleLines());
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    // Paged, the thumb's value is a chapter offset shifted down by scrollShift_,
                    // so it is shifted back up; unpaged, it is a line number.
                    if (paged_)
                        JumpTo(int64_t(info.nTrackPos) << scrollShift_);
                    else
                        ScrollTo(info.nTrackPos);
                    break;
                case SB_TOP:
                    if (paged_)
                        JumpTo(0);
                    else
                        ScrollTo(0);
                    break;
                case SB_BOTTOM:
                    if (paged_)
                        JumpTo(size());
                    else
                        ScrollTo(int64_t(lines_.size()));
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Each notch scrolls three lines: a delta of -120 gives top_ + 3.
            ScrollTo(top_ - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
            return 0;
        case WM_LBUTTONDOWN:
            ::SetFocus(window_);
            // The coordinates are signed 16-bit values, so a captured drag above or left of the
            // window gives negative positions.
            MoveCaret(PositionAt(short(LOWORD(l)), short(HIWORD(l))), (w & MK_SHIFT) != 0);
            dragging_ = true;
            ::SetCapture(window_);
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) MoveCaret(PositionAt(short(LOWORD(l)), short(HIWORD(l))), true);
            return 0;
        case WM_LBUTTONUP:
            // The capture from WM_LBUTTONDOWN is released only when a drag began in this view.
            if (dragging_) ::ReleaseCapture();
            dragging_ = false;
            return 0;
        case WM_KEYDOWN:
            OnKey(w);
            return 0;
        case WM_GETOBJECT:
            return AccessibleObject(w, l);
        default:
            return ::DefWindowProcW(window_, message, w, l);
    }
}

}  // namespace quire
