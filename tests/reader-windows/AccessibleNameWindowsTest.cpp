// The names screen readers are given for the Windows reader's controls, read back the way a
// screen reader asks for them: the window's accessible object (the system's proxy) and its name.
#include <gtest/gtest.h>

#include <string>

#include "reader-windows/AccessibleName.h"
#include "reader-windows/ChapterTextView.h"
#include "reader-windows/DrawnPart.h"
// After windows.h, which they need.
#include <objbase.h>
#include <oleacc.h>

namespace quire {
namespace {

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

// The role the accessible object of window's client area gives, or -1 when it gives none.
long AccessibleRoleOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&object))))
        return -1;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    long result = -1;
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) result = role.lVal;
    object->Release();
    return result;
}

// The name the accessible object of window's client area gives, or what failed.
std::wstring AccessibleNameOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&object))))
        return L"(no accessible object)";
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring result = L"(no name)";
    if (SUCCEEDED(object->get_accName(self, &name)) && name) result = name;
    if (name) ::SysFreeString(name);
    object->Release();
    return result;
}

TEST(AccessibleName, ListAndTextViewAreNamedAsOnLinux) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    ChapterTextView::Register(instance);
    HWND top = ::CreateWindowExW(0, L"STATIC", L"Book", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                 nullptr, nullptr, instance, nullptr);
    ASSERT_NE(top, nullptr);
    HWND list = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_NODATA | LBS_OWNERDRAWFIXED, 0,
                                  0, 100, 100, top, nullptr, instance, nullptr);
    ChapterTextView* view = ChapterTextView::Create(top, 7, instance);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(view, nullptr);
    NameForScreenReaders(list, L"Chapters");
    NameForScreenReaders(view->hwnd(), L"Chapter text", L"First Chapter");
    EXPECT_EQ(WindowText(list), L"Chapters");
    EXPECT_EQ(WindowText(view->hwnd()), L"Chapter text");
    EXPECT_EQ(AccessibleNameOf(list), L"Chapters");
    EXPECT_EQ(AccessibleNameOf(view->hwnd()), L"Chapter text");
    ::DestroyWindow(top);
    ::CoUninitialize();
}

// A window that draws a red square at (20, 20) to (60, 60) on white, in its paint and for
// WM_PRINTCLIENT alike, as the reader's window draws its pictures and labels.
LRESULT CALLBACK DrawingWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
    const auto draw = [window](HDC dc) {
        RECT client{};
        ::GetClientRect(window, &client);
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        const RECT square{20, 20, 60, 60};
        ::FillRect(dc, &square, red);
        ::DeleteObject(red);
    };
    if (message == WM_PRINTCLIENT) {
        draw(reinterpret_cast<HDC>(w));
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        draw(::BeginPaint(window, &ps));
        ::EndPaint(window, &ps);
        return 0;
    }
    return ::DefWindowProcW(window, message, w, l);
}

TEST(AccessibleName, DrawnPartsStandForWhatTheWindowDraws) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW kind{};
    kind.lpfnWndProc = DrawingWindow;
    kind.hInstance = instance;
    kind.lpszClassName = L"QuireDrawingTest";
    ::RegisterClassW(&kind);
    DrawnPart::Register(instance);
    HWND top =
        ::CreateWindowExW(0, L"QuireDrawingTest", L"Book", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          100, 100, 200, 150, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(top, nullptr);
    DrawnPart picture, label;
    picture.Create(top, instance, DrawnPart::Kind::kPicture);
    label.Create(top, instance, DrawnPart::Kind::kLabel);
    picture.Show({10, 10, 70, 70}, L"Picture for chapter One");
    label.Show({100, 10, 180, 30}, L"Title");
    EXPECT_EQ(AccessibleNameOf(picture.hwnd()), L"Picture for chapter One");
    EXPECT_EQ(AccessibleNameOf(label.hwnd()), L"Title");
    // Windows' proxy gives the annotated roles (graphic, static text); Wine's leaves role
    // annotations out and says "client", so only that the object answers is checked here.
    EXPECT_NE(AccessibleRoleOf(picture.hwnd()), -1);
    EXPECT_TRUE(::IsWindowVisible(picture.hwnd()));
    // The part shows what the window draws under it, and a press there reaches the window.
    ::UpdateWindow(top);
    ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = ::GetDC(top);
    EXPECT_EQ(::GetPixel(dc, 40, 40), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 15, 15), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc, 65, 65), RGB(255, 255, 255));
    ::ReleaseDC(top, dc);
    EXPECT_EQ(::SendMessageW(picture.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(140, 140)),
              LRESULT(HTTRANSPARENT));
    label.Hide();
    EXPECT_FALSE(::IsWindowVisible(label.hwnd()));
    ::DestroyWindow(top);
    ::CoUninitialize();
}

}  // namespace
}  // namespace quire
