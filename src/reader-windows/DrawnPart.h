#pragma once

#include <string>

#include "reader-windows/WinApi.h"

namespace quire {

// A component the window draws itself (a picture, a label), given a child window of its own so
// that screen readers find it as an object at its place, with a name and a role
// (AccessibleName), while it is shown. It draws nothing of its own: its area shows what the
// parent draws there (the parent answers WM_PRINTCLIENT with its whole client area, as in its
// WM_PAINT), and the mouse passes through it to the parent. Parts stay below the parent's other
// children, which draw over them as they drew over the parent.
class DrawnPart {
public:
    enum class Kind { kPicture, kLabel };

    static void Register(HINSTANCE instance);
    void Create(HWND parent, HINSTANCE instance, Kind kind);

    // Shown at place (device pixels of the parent's client area) under name, and drawn again.
    void Show(const RECT& place, const std::wstring& name);
    void Hide();
    HWND hwnd() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    std::wstring name_;
};

}  // namespace quire
