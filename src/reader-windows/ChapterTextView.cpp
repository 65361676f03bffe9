#include "reader-windows/ChapterTextView.h"

#include <algorithm>

#include "reader-windows/BookText.h"
#include "reader-windows/BufferedPaint.h"
#include "reader-windows/ShapedLine.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"

namespace quire {
namespace {

constexpr wchar_t kClassName[] = L"QuireChapterText";
constexpr int kMargin = 2;  // pixels between the frame and the text

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void ChapterTextView::Register(HINSTANCE instance) {
    WNDCLASSW kind{};
    kind.style = CS_DBLCLKS;
    kind.lpfnWndProc = WindowProc;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    kind.lpszClassName = kClassName;
    ::RegisterClassW(&kind);
}

ChapterTextView* ChapterTextView::Create(HWND parent, int id, HINSTANCE instance) {
    HWND window = ::CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"",
                                    WS_CHILD | WS_VSCROLL | WS_TABSTOP, 0, 0, 10, 10, parent,
                                    reinterpret_cast<HMENU>(intptr_t(id)), instance, nullptr);
    return reinterpret_cast<ChapterTextView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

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

ChapterTextView::~ChapterTextView() {
    if (measureDc_) ::DeleteDC(measureDc_);
}

void ChapterTextView::SetFont(HFONT font) {
    font_ = font;
    Measure();
    wrappedWidth_ = -1;
    Wrap();
}

void ChapterTextView::Measure() {
    HDC dc = ::GetDC(window_);
    HGDIOBJ old = ::SelectObject(dc, font_);
    const auto& table = Windows1252Table();
    for (int b = 0; b < 256; ++b) {
        const wchar_t c = wchar_t(table[size_t(b)]);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, &c, 1, &size);
        widths_[size_t(b)] = size.cx;
    }
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    lineHeight_ = std::max<int>(1, metrics.tmHeight);
    tabWidth_ = std::max<int>(1, 8 * metrics.tmAveCharWidth);
    ::SelectObject(dc, old);
    ::ReleaseDC(window_, dc);
    if (!measureDc_) measureDc_ = ::CreateCompatibleDC(nullptr);
    ::SelectObject(measureDc_, font_);
    bmpWidths_.assign(0x10000, -1);
    astralWidths_.clear();
}

int ChapterTextView::CharacterWidth(char32_t code) const {
    if (!measureDc_) return 0;  // no font yet: SetFont wraps again
    if (code < 0x10000 && bmpWidths_[code] >= 0) return bmpWidths_[code];
    if (code >= 0x10000)
        for (const auto& [known, width] : astralWidths_)
            if (known == code) return width;
    wchar_t units[2];
    int count = 1;
    if (code < 0x10000) {
        units[0] = wchar_t(code);
    } else {
        units[0] = wchar_t(0xD800 + ((code - 0x10000) >> 10));
        units[1] = wchar_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        count = 2;
    }
    SIZE size{};
    ::GetTextExtentPoint32W(measureDc_, units, count, &size);
    if (code < 0x10000)
        bmpWidths_[code] = size.cx;
    else
        astralWidths_.emplace_back(code, size.cx);
    return size.cx;
}

int ChapterTextView::Advance(size_t i, int x, size_t* next) const {
    const uint8_t b = uint8_t(bytes_[i]);
    if (b == '\t') {
        *next = i + 1;
        return tabWidth_ - x % tabWidth_;
    }
    if (!unicode_ || b < 0x80) {
        *next = i + 1;
        return unicode_ ? CharacterWidth(b) : widths_[b];
    }
    char32_t code = 0;
    const int length = DecodeUtf8At(bytes_, i, &code);
    *next = i + size_t(length == 0 ? 1 : length);
    return CharacterWidth(length == 0 ? kReplacementCharacter : code);
}

uint32_t ChapterTextView::UnitOf(int64_t position) const {
    return unicode_ ? unitOf_[size_t(position)] : uint32_t(position);
}

int64_t ChapterTextView::PreviousCharacter(int64_t position) const {
    if (position <= 0) return 0;
    if (!unicode_) return position - 1;
    // The bytes of one character share its first unit; each stray byte has a unit of its own.
    int64_t p = position - 1;
    while (p > 0 && unitOf_[size_t(p - 1)] == unitOf_[size_t(p)]) --p;
    return p;
}

int64_t ChapterTextView::NextCharacter(int64_t position) const {
    const int64_t size = int64_t(bytes_.size());
    if (position >= size) return size;
    size_t next = 0;
    Advance(size_t(position), 0, &next);
    return int64_t(next);
}

void ChapterTextView::SetText(std::string_view bytes) {
    bytes_.assign(bytes);
    const std::u16string decoded =
        unicode_ ? DecodeUtf8ToUtf16(bytes, &unitOf_) : DecodeWindows1252(bytes);
    text_.assign(decoded.begin(), decoded.end());
    anchor_ = caret_ = 0;
    top_ = 0;
    wrappedWidth_ = -1;
    Wrap();
    ::InvalidateRect(window_, nullptr, TRUE);
}

int ChapterTextView::TextWidth() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return std::max<int>(1, client.right - 2 * kMargin);
}

int ChapterTextView::VisibleLines() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return std::max<int>(1, (client.bottom - kMargin) / lineHeight_);
}

void ChapterTextView::Wrap() {
    const int width = TextWidth();
    if (width == wrappedWidth_) return;
    wrappedWidth_ = width;
    lines_.clear();
    const size_t n = bytes_.size();
    size_t start = 0;
    while (true) {
        // One paragraph, up to its line end, cut into lines that fit.
        size_t paragraphEnd = start;
        while (paragraphEnd < n && !IsLineEnd(bytes_[paragraphEnd])) ++paragraphEnd;
        const uint32_t firstUnit = UnitOf(int64_t(start));
        const bool rightToLeft = IsRightToLeftText(
            std::wstring_view(text_).substr(firstUnit, UnitOf(int64_t(paragraphEnd)) - firstUnit));
        size_t i = start, lastBlank = SIZE_MAX;
        int x = 0;
        while (i < n && !IsLineEnd(bytes_[i])) {
            const uint8_t b = uint8_t(bytes_[i]);
            size_t next = 0;
            const int w = Advance(i, x, &next);
            if (x + w > width && i > start) {
                const size_t end = lastBlank != SIZE_MAX ? lastBlank + 1 : i;
                lines_.push_back({uint32_t(start), uint32_t(end - start), rightToLeft});
                start = end;
                i = start;
                x = 0;
                lastBlank = SIZE_MAX;
                continue;
            }
            if (b == ' ' || b == '\t') lastBlank = i;
            x += w;
            i = next;
        }
        lines_.push_back({uint32_t(start), uint32_t(i - start), rightToLeft});
        if (i >= n) break;
        i += bytes_[i] == '\r' && i + 1 < n && bytes_[i + 1] == '\n' ? 2 : 1;
        start = i;
        if (start >= n) {
            lines_.push_back({uint32_t(start), 0, false});  // the empty line after a final line end
            break;
        }
    }
    UpdateScrollBar();
}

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

int ChapterTextView::XOf(const Line& line, int64_t position) const {
    if (line.rightToLeft) {
        const ShapedLine shaped(measureDc_, UnitsOf(line), tabWidth_);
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
    const int64_t row =
        top_ + (offset < 0 ? -1 - (-offset - 1) / lineHeight_ : offset / lineHeight_);
    return PositionInRow(row, x - kMargin);
}

int64_t ChapterTextView::PositionInRow(int64_t row, int x) const {
    if (lines_.empty() || row < 0) return 0;
    if (row >= int64_t(lines_.size())) return int64_t(bytes_.size());
    const Line& line = lines_[size_t(row)];
    if (line.rightToLeft) {
        const ShapedLine shaped(measureDc_, UnitsOf(line), tabWidth_);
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
    const int64_t count = std::min<int64_t>(int64_t(lines_.size()) - top_, VisibleLines() + 1);
    for (int64_t r = 0; r < count; ++r) {
        const Line& line = lines_[size_t(top_ + r)];
        const int y = kMargin + int(r) * lineHeight_;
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
                if (s != selected || (b == '\t' && end > k)) break;
                size_t next = 0;
                runWidth += Advance(size_t(p), x + runWidth, &next);
                end = uint32_t(next - line.start);
                if (b == '\t') break;
            }
            ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            const RECT run{kMargin + x, y, kMargin + x + runWidth, y + lineHeight_};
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
            const RECT room{kMargin + x, y, kMargin + x + widths_[' '], y + lineHeight_};
            ::FillRect(dc, &room, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        }
    }
    ::SelectObject(dc, oldFont);
}

void ChapterTextView::PaintRightToLeft(HDC dc, const Line& line, int y, int64_t selStart,
                                       int64_t selEnd) {
    const ShapedLine shaped(dc, UnitsOf(line), tabWidth_);
    const int left = kMargin + TextWidth() - shaped.width();
    const RECT row{kMargin, y, kMargin + TextWidth(), y + lineHeight_};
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
        const RECT room{left - widths_[' '], y, left, y + lineHeight_};
        ::FillRect(dc, &room, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

void ChapterTextView::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = std::max<int>(0, int(lines_.size()) - 1);
    info.nPage = UINT(VisibleLines());
    info.nPos = int(top_);
    ::SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void ChapterTextView::ScrollTo(int64_t topLine) {
    const int64_t last = std::max<int64_t>(0, int64_t(lines_.size()) - VisibleLines());
    topLine = std::clamp<int64_t>(topLine, 0, last);
    if (topLine == top_) return;
    top_ = topLine;
    UpdateScrollBar();
    ::InvalidateRect(window_, nullptr, FALSE);
    PlaceCaret();
}

void ChapterTextView::ScrollIntoView(int64_t position) {
    const int64_t row = int64_t(LineOf(position));
    if (row < top_)
        ScrollTo(row);
    else if (row >= top_ + VisibleLines())
        ScrollTo(row - VisibleLines() + 1);
}

void ChapterTextView::PlaceCaret() {
    if (!focused_ || lines_.empty()) return;
    const size_t row = LineOf(caret_);
    const int y = kMargin + int(int64_t(row) - top_) * lineHeight_;
    ::SetCaretPos(kMargin + XOf(lines_[row], caret_), y);
}

void ChapterTextView::MoveCaret(int64_t position, bool extend) {
    caret_ = std::clamp<int64_t>(position, 0, int64_t(bytes_.size()));
    if (!extend) anchor_ = caret_;
    ScrollIntoView(caret_);
    PlaceCaret();
    ::InvalidateRect(window_, nullptr, FALSE);
}

void ChapterTextView::Select(int64_t start, int64_t length) {
    const int64_t size = int64_t(bytes_.size());
    anchor_ = std::clamp<int64_t>(start, 0, size);
    MoveCaret(std::clamp<int64_t>(start + length, 0, size), true);
    ScrollIntoView(anchor_);
}

std::string_view ChapterTextView::selectedBytes() const {
    const int64_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
    return std::string_view(bytes_).substr(size_t(start), size_t(end - start));
}

void ChapterTextView::OnKey(WPARAM key) {
    const bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (lines_.empty()) return;
    const size_t row = LineOf(caret_);
    const Line& line = lines_[row];
    // The same place in another line, as near the caret's x as its characters allow.
    const auto toRow = [&](int64_t target) {
        target = std::clamp<int64_t>(target, 0, int64_t(lines_.size()) - 1);
        return PositionInRow(target, XOf(line, caret_));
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
            ScrollTo(top_ - VisibleLines());
            MoveCaret(toRow(int64_t(row) - VisibleLines()), shift);
            break;
        case VK_NEXT:
            ScrollTo(top_ + VisibleLines());
            MoveCaret(toRow(int64_t(row) + VisibleLines()), shift);
            break;
        case VK_HOME:
            MoveCaret(ctrl ? 0 : int64_t(line.start), shift);
            break;
        case VK_END:
            MoveCaret(ctrl ? int64_t(bytes_.size()) : int64_t(line.start) + line.length, shift);
            break;
        case 'A':
            if (ctrl) SelectAll();
            break;
        case 'C':
        case VK_INSERT:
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
        case WM_SIZE:
            Wrap();
            UpdateScrollBar();
            ScrollTo(top_);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintBuffered(window_, [this](HDC dc, const RECT& client) { Paint(dc, client); });
            return 0;
        case WM_SETFOCUS:
            focused_ = true;
            ::CreateCaret(window_, nullptr, 1, lineHeight_);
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
                    ScrollTo(info.nTrackPos);
                    break;
                case SB_TOP:
                    ScrollTo(0);
                    break;
                case SB_BOTTOM:
                    ScrollTo(int64_t(lines_.size()));
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            ScrollTo(top_ - 3 * GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
            return 0;
        case WM_LBUTTONDOWN:
            ::SetFocus(window_);
            MoveCaret(PositionAt(short(LOWORD(l)), short(HIWORD(l))), (w & MK_SHIFT) != 0);
            dragging_ = true;
            ::SetCapture(window_);
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) MoveCaret(PositionAt(short(LOWORD(l)), short(HIWORD(l))), true);
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) ::ReleaseCapture();
            dragging_ = false;
            return 0;
        case WM_KEYDOWN:
            OnKey(w);
            return 0;
        default:
            return ::DefWindowProcW(window_, message, w, l);
    }
}

}  // namespace quire
