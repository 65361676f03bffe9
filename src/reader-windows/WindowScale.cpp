// The design laid out at the scale of the monitor the window is on: Tmain::FitToMonitor and its
// routines. The program declares itself aware of each monitor's DPI (its manifest), so Windows
// hands it device pixels and never stretches it as a bitmap; the scale and the fitting to a
// small screen are the Linux reader's rule (tools/ScreenGeometry).
#include <algorithm>
#include <cmath>

#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"

namespace quire {
namespace {

constexpr UINT kLogicalDpi = 96;

// Windows 10 1607 and later; looked up, so that earlier ones still start (at the system DPI).
template <typename Function>
Function User32Function(const char* name) {
    HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
               : nullptr;
}

UINT DpiOf(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpi)
        if (const UINT dpi = getDpi(window)) return dpi;
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : kLogicalDpi;
}

// The frame Windows draws around a client area at `dpi`, in device pixels.
FrameExtents FrameAt(UINT dpi) {
    using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, 0, 0};
    if (!adjust || !adjust(&outer, Tmain::kStyle, FALSE, Tmain::kExStyle, dpi))
        ::AdjustWindowRectEx(&outer, Tmain::kStyle, FALSE, Tmain::kExStyle);
    return {-outer.left, -outer.top, outer.right, outer.bottom};
}

}  // namespace

RECT Tmain::DeviceRectOf(const Rect& logical) const {
    const Rect r = DeviceRect(logical, scale_);
    const int left = r.left - scroll_.x, top = r.top - scroll_.y;
    return {left, top, left + r.width, top + r.height};
}

void Tmain::Place(HWND child, const Rect& logical) const {
    const RECT r = DeviceRectOf(logical);
    ::MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void Tmain::UpdateScrollBars() {
    // How far the visible components reach, unscrolled.
    int right = 0, bottom = 0;
    for (HWND child = ::GetWindow(window_, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT place{};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
        right = std::max<int>(right, place.right + scroll_.x);
        bottom = std::max<int>(bottom, place.bottom + scroll_.y);
    }
    // The client area with the bars' room given back.
    RECT client{};
    ::GetClientRect(window_, &client);
    const LONG style = ::GetWindowLongW(window_, GWL_STYLE);
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    const ScrollBars bars =
        ScrollBarsFor(right, bottom, client.right + (style & WS_VSCROLL ? barWidth : 0),
                      client.bottom + (style & WS_HSCROLL ? barHeight : 0), barWidth, barHeight);
    // A bar shows exactly when its range is wider than its page.
    const auto set = [this](int bar, bool needed, int reach, int view) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = needed ? reach - 1 : 0;
        info.nPage = needed ? UINT(view) : 0;
        ::SetScrollInfo(window_, bar, &info, TRUE);
    };
    set(SB_HORZ, bars.horizontal, right, bars.viewWidth);
    set(SB_VERT, bars.vertical, bottom, bars.viewHeight);
    ScrollTo({bars.horizontal ? std::clamp<int>(scroll_.x, 0, right - bars.viewWidth) : 0,
              bars.vertical ? std::clamp<int>(scroll_.y, 0, bottom - bars.viewHeight) : 0});
}

// Every component moves by the change, placed ones and drawn ones alike.
void Tmain::ScrollTo(POINT offset) {
    const int dx = scroll_.x - offset.x, dy = scroll_.y - offset.y;
    if (dx == 0 && dy == 0) return;
    scroll_ = offset;
    ::SetScrollPos(window_, SB_HORZ, offset.x, TRUE);
    ::SetScrollPos(window_, SB_VERT, offset.y, TRUE);
    for (HWND child = ::GetWindow(window_, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT place{};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
        ::SetWindowPos(child, nullptr, place.left + dx, place.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Tmain::OnScroll(int bar, int code) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(window_, bar, &info);
    const int line = Px(16), last = std::max<int>(0, info.nMax - int(info.nPage) + 1);
    int at = bar == SB_HORZ ? scroll_.x : scroll_.y;
    switch (code) {
        case SB_LINEUP:
            at -= line;
            break;
        case SB_LINEDOWN:
            at += line;
            break;
        case SB_PAGEUP:
            at -= int(info.nPage);
            break;
        case SB_PAGEDOWN:
            at += int(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            at = info.nTrackPos;
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = last;
            break;
        default:
            return;
    }
    at = std::clamp(at, 0, last);
    ScrollTo(bar == SB_HORZ ? POINT{at, scroll_.y} : POINT{scroll_.x, at});
}

// dpi: the monitor's, 0 to ask the window; suggested: where Windows proposes the window go after
// a move to another monitor, or nothing at start-up (centred on its monitor then).
void Tmain::FitToMonitor(UINT dpi, const RECT* suggested) {
    if (dpi == 0) dpi = DpiOf(window_);
    const FrameExtents frame = FrameAt(dpi);
    HMONITOR monitor = suggested ? ::MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST)
                                 : ::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(monitor, &info);
    const DeviceSize available{info.rcWork.right - info.rcWork.left,
                               info.rcWork.bottom - info.rcWork.top};
    const double monitorScale = double(dpi) / kLogicalDpi;
    scale_ = FittingScale(available, frame, monitorScale).value_or(monitorScale);
    // Laid out again from the design's origin, without bars; Invalidate measures them anew.
    ScrollTo({0, 0});
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO none{};
        none.cbSize = sizeof none;
        none.fMask = SIF_RANGE | SIF_PAGE;
        ::SetScrollInfo(window_, bar, &none, FALSE);
    }
    // Below the smallest screen fitted whole, the window shows the part of the design that fits.
    const ClientSize shown = ShownClientSize(available, frame, scale_);
    const int width = Px(shown.width) + frame.left + frame.right;
    const int height = Px(shown.height) + frame.top + frame.bottom;
    int left = 0, top = 0;
    if (suggested) {
        left = suggested->left;
        top = suggested->top;
    } else {
        // Centred on the monitor by the outer size, a signed division rounding toward zero.
        const RECT& area = info.rcMonitor;
        left = area.left + CentredLeft(area.right - area.left, width);
        top = area.top + CentredLeft(area.bottom - area.top, height);
    }
    ApplyScale();
    ::SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceLabels();
    Invalidate();
}

// Fonts at the scale, and every child window in its place of the design.
void Tmain::ApplyScale() {
    // The old fonts go once no child holds them.
    const HFONT old[] = {windowFont_, titleFont_, subtitleFont_, listFont_, textFont_};
    windowFont_ = MakeFont(L"MS Sans Serif", Px(11), false);
    titleFont_ = MakeFont(L"Times New Roman", Px(28), true);
    subtitleFont_ = MakeFont(L"Times New Roman", Px(16), true);
    listFont_ = MakeFont(L"Times New Roman", Px(19), true);
    textFont_ = MakeFont(L"System", Px(textSize_), false);
    const struct {
        HWND button;
        int left;
    } buttons[] = {{okbutton, 39},
                   {findbutton, 151},
                   {clipbutton, 263},
                   {printbutton, 375},
                   {quitbutton, 487}};
    for (const auto& b : buttons) {
        ::SendMessageW(b.button, WM_SETFONT, WPARAM(windowFont_), FALSE);
        Place(b.button, Rect{b.left, 392, 105, 25});
    }
    ::SendMessageW(chapters, WM_SETFONT, WPARAM(listFont_), FALSE);
    // The entries' height follows the font (WM_MEASUREITEM asks only once, at creation).
    HDC dc = ::GetDC(window_);
    HGDIOBJ before = ::SelectObject(dc, listFont_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, before);
    ::ReleaseDC(window_, dc);
    ::SendMessageW(chapters, LB_SETITEMHEIGHT, 0, LPARAM(metrics.tmHeight));
    Place(chapters, Rect{88, chaptersTop_, 457, chaptersHeight_});
    textbox->SetFont(textFont_);
    Place(textbox->hwnd(), textRect_);
    for (HFONT font : old)
        if (font) ::DeleteObject(font);
}

// The labels the window draws: title and subtitle centred on the window's outer width, frame
// included, as the old reader centred them; the instruction on the client area's.
void Tmain::PlaceLabels() {
    RECT outer{}, client{};
    ::GetWindowRect(window_, &outer);
    ::GetClientRect(window_, &client);
    // The whole design's width, even where a small screen shows only a part of it.
    const int outerWidth = outer.right - outer.left - client.right + Px(kClientWidth);
    titleAt_ = {CentredLeft(outerWidth, LabelSize(titleCaption_, titleFont_).cx), Px(kTitleTop)};
    subtitleAt_ = {CentredLeft(outerWidth, LabelSize(subtitleCaption_, subtitleFont_).cx),
                   Px(kSubtitleTop)};
    const MenuLayout layout = MenuLayoutFor(int(titles_.size()));
    instructAt_ = {CentredLeft(Px(kClientWidth), LabelSize(instructCaption_, windowFont_).cx),
                   Px(layout.instructTop)};
}

}  // namespace quire
