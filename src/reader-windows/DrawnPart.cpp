/*
 * Places an invisible child window over something the parent draws itself, so that a screen reader
 * finds a named graphic or static text there. The part takes no mouse input. It paints by asking
 * the parent to draw its own client area into memory and copying the part's rectangle.
 */
#include "reader-windows/DrawnPart.h"

#include "reader-windows/AccessibleName.h"
// After windows.h, which it needs.
#include <oleacc.h>

namespace quire {
namespace {

constexpr wchar_t kClassName[] = L"QuireDrawnPart";

}  // namespace

void DrawnPart::Register(HINSTANCE instance) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = WindowProc;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    kind.lpszClassName = kClassName;
    ::RegisterClassW(&kind);
}

void DrawnPart::Create(HWND parent, HINSTANCE instance, Kind kind) {
    // Created without WS_VISIBLE and with zero size; it appears only when Show places it.
    window_ = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                nullptr, instance, nullptr);
    ::SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RoleForScreenReaders(window_,
                         kind == Kind::kPicture ? ROLE_SYSTEM_GRAPHIC : ROLE_SYSTEM_STATICTEXT);
}

void DrawnPart::Show(const RECT& place, const std::wstring& name) {
    // The name is told to screen readers only when it changes.
    if (name != name_) {
        name_ = name;
        NameForScreenReaders(window_, name_.c_str());
    }
    ::SetWindowPos(window_, HWND_BOTTOM, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // What the parent draws there may have changed with it.
    ::InvalidateRect(window_, nullptr, FALSE);
}

void DrawnPart::Hide() { ::ShowWindow(window_, SW_HIDE); }

LRESULT CALLBACK DrawnPart::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_NCHITTEST:
            // Clicks fall through to the window beneath, which is the parent that draws this spot.
            return HTTRANSPARENT;
        case WM_ERASEBKGND:
            // Nothing is erased, because WM_PAINT covers the whole part.
            return 1;
        case WM_PAINT: {
            // The parent's client area drawn off screen, clipped to this part's place, which is
            // copied. (The parent draws in its own coordinates: no viewport origin is moved.)
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(window, &ps);
            HWND parent = ::GetParent(window);
            RECT client{}, place{};
            ::GetClientRect(parent, &client);
            ::GetWindowRect(window, &place);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
            HDC memory = ::CreateCompatibleDC(dc);
            // As large as the parent's client area, so the parent's drawing fits without moving
            // its origin.
            HBITMAP bitmap = ::CreateCompatibleBitmap(dc, client.right, client.bottom);
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            ::IntersectClipRect(memory, place.left, place.top, place.right, place.bottom);
            ::SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
            ::BitBlt(dc, 0, 0, place.right - place.left, place.bottom - place.top, memory,
                     place.left, place.top, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(memory);
            ::EndPaint(window, &ps);
            return 0;
        }
        default:
            return ::DefWindowProcW(window, message, w, l);
    }
}

}  // namespace quire
