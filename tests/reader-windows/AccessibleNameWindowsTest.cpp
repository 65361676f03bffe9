// The names screen readers are given for the Windows reader's controls, read back the way a
// screen reader asks for them: the window's accessible object (the system's proxy) and its name.
#include <gtest/gtest.h>

#include <string>

#include "reader-windows/AccessibleName.h"
#include "reader-windows/ChapterTextView.h"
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

}  // namespace
}  // namespace quire
