// The baseline for the Windows reader's start-up: a bare native window of the same client size
// with the same components (three labels, a chapter list with two entries, a hidden read-only
// text box, five buttons), made from the system's own controls and nothing else: no book, no
// work files, no drawing of its own.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        ::DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
}

HWND Child(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y,
           int width, int height, int id) {
    return ::CreateWindowExW(0, kind, text, WS_CHILD | style, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = WindowProc;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    kind.lpszClassName = L"BareWindow";
    ::RegisterClassW(&kind);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT outer{0, 0, 632, 453};
    ::AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND window = ::CreateWindowExW(WS_EX_DLGMODALFRAME, L"BareWindow", L"Bare Window", style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                                    outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    Child(window, L"STATIC", L"Bare Window", WS_VISIBLE, 250, 8, 200, 32, 10);
    Child(window, L"STATIC", L"A subtitle", WS_VISIBLE, 270, 38, 150, 19, 11);
    Child(window, L"STATIC", L"Click on any chapter.", WS_VISIBLE, 250, 88, 150, 13, 12);
    HWND list = Child(window, L"LISTBOX", L"", WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 88,
                      104, 457, 153, 13);
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Only Chapter"));
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Another Chapter"));
    Child(window, L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY, 32, 20, 553, 356, 14);
    const wchar_t* captions[] = {L"Return To Menu", L"Find", L"To Clipboard", L"Print", L"Quit"};
    for (int i = 0; i < 5; ++i)
        Child(window, L"BUTTON", captions[i], (i == 4 ? WS_VISIBLE : 0) | WS_TABSTOP, 39 + 112 * i,
              392, 105, 25, i == 4 ? IDCANCEL : 20 + i);
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
