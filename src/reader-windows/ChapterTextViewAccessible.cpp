/*
 * Answers a screen reader for the chapter text view by wrapping the system's standard proxy for
 * the window's client area. Name, value, role and state are built here from the window text and
 * the view. Every other IAccessible call goes to the proxy unchanged. The system functions are
 * looked up on first use and kept in function-local statics. Create hands out the object's first
 * reference, Disconnect cuts off both the view and the proxy, and the last Release disconnects and
 * deletes, so after Disconnect the own getters and the forwarded calls alike answer
 * CO_E_OBJNOTCONNECTED.
 */
#include "reader-windows/ChapterTextViewAccessible.h"

#include <string>
#include <string_view>

#include "reader-windows/ChapterTextView.h"

namespace quire {
namespace {

// A call of a system library, found where it lies when first needed, so that no import library
// names it and a reader no screen reader asks loads nothing more: the accessibility library's,
// and the automation library's string maker (which the accessibility library loads anyway).
// Once loaded, a library stays.
template <typename Function>
Function SystemCall(const wchar_t* library, const char* name) {
    // A library already in the process is taken as it is, so it is not loaded a second time.
    HMODULE module = ::GetModuleHandleW(library);
    // LOAD_LIBRARY_SEARCH_SYSTEM32 looks only in the system directory, not in the application's or
    // the current one.
    if (!module) module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // A missing library or function gives null, and each caller then falls back (null string, null
    // object, zero result).
    if (!module) return nullptr;
    // Through a function pointer of no type, as the system hands them out.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

using CreateStandardObject = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
using MakeString = BSTR(WINAPI*)(const OLECHAR*, UINT);

// A string for the caller to free (SysFreeString), or null.
BSTR NewString(std::wstring_view text) {
    // Resolved once, on the first call; if it cannot be found, every getter below that makes a
    // string answers E_OUTOFMEMORY.
    static const auto make = SystemCall<MakeString>(L"oleaut32.dll", "SysAllocStringLen");
    // The length is passed, so the string holds exactly the view's units; an empty text still
    // gives an allocated string of length zero, not null.
    return make ? make(text.data(), UINT(text.size())) : nullptr;
}

// Only the object itself (child id 0, as a VT_I4) is known here; the view has no child elements of
// its own.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The proxy's answer, or that the view is gone.
template <typename Call>
HRESULT Through(IAccessible* standard, Call call) {
    // The proxy's result comes back unchanged, whatever its child id or outcome.
    return standard ? call(standard) : CO_E_OBJNOTCONNECTED;
}

}  // namespace

// The object starts with one reference, and that reference belongs to the caller.
ChapterTextViewAccessible* ChapterTextViewAccessible::Create(const ChapterTextView* view,
                                                             HWND window) {
    static const auto create =
        SystemCall<CreateStandardObject>(L"oleacc.dll", "CreateStdAccessibleObject");
    IAccessible* standard = nullptr;
    // Fails when the library is missing or the proxy cannot be made for window; then nothing is
    // allocated.
    if (!create ||
        FAILED(create(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))))
        return nullptr;
    return new ChapterTextViewAccessible(view, window, standard);
}

// Both members go null together, so the proxy is released only once, even if Release later calls
// this again.
void ChapterTextViewAccessible::Disconnect() {
    view_ = nullptr;
    if (standard_) standard_->Release();
    standard_ = nullptr;
}

LRESULT ChapterTextViewAccessible::Answer(WPARAM w) {
    static const auto result = SystemCall<ResultFromObject>(L"oleacc.dll", "LresultFromObject");
    // Gives the asking client this object through the message result; 0 when the library cannot be
    // found.
    return result ? result(IID_IAccessible, w, this) : 0;
}

HRESULT ChapterTextViewAccessible::Check(const VARIANT& child) const {
    // The view being gone is checked first, so a disconnected object says so even for a bad child
    // id.
    if (!view_) return CO_E_OBJNOTCONNECTED;
    return IsSelf(child) ? S_OK : E_INVALIDARG;
}

HRESULT ChapterTextViewAccessible::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch, which derives from IUnknown, so all three are served by
    // the same pointer.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ChapterTextViewAccessible::AddRef() { return ++references_; }

ULONG ChapterTextViewAccessible::Release() {
    // The count is kept in a local, because after delete this the member no longer exists.
    const ULONG left = --references_;
    if (left == 0) {
        // Releases the proxy before the object is freed.
        Disconnect();
        delete this;
    }
    return left;
}

// Screen readers ask through IAccessible itself; scripting by name is not offered.
HRESULT ChapterTextViewAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
HRESULT ChapterTextViewAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ChapterTextViewAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
HRESULT ChapterTextViewAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                          EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT ChapterTextViewAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    // The out value is cleared first, so a caller sees null on every failure.
    if (const HRESULT checked = Check(child); checked != S_OK) return checked;
    // GetWindowTextW truncates to 255 characters and ends the text with a zero; if it fails, the
    // zeroed buffer gives an empty name.
    wchar_t text[256] = {};
    ::GetWindowTextW(window_, text, int(std::size(text)));
    *name = NewString(text);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ChapterTextViewAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (const HRESULT checked = Check(child); checked != S_OK) return checked;
    // A fresh copy of what is on screen at this call, so a scroll between two calls gives two
    // values.
    const std::wstring shown = view_->shownText();
    *value = NewString(shown);
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT ChapterTextViewAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    *role = VARIANT{};
    if (const HRESULT checked = Check(child); checked != S_OK) return checked;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

HRESULT ChapterTextViewAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    *state = VARIANT{};
    if (const HRESULT checked = Check(child); checked != S_OK) return checked;
    // The proxy's (invisible, offscreen), and what a read-only text that takes the focus is.
    VARIANT standard{};
    long flags = 0;
    // If the proxy fails or answers something other than VT_I4, the flags start from zero. The
    // proxy's focus bit is dropped because the view decides focus. Example: the proxy reports
    // invisible and focused while the view is not focused; the result is then invisible, read-only
    // and focusable.
    if (SUCCEEDED(standard_->get_accState(child, &standard)) && standard.vt == VT_I4)
        flags = standard.lVal & ~STATE_SYSTEM_FOCUSED;
    flags |= STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE;
    if (view_->focused()) flags |= STATE_SYSTEM_FOCUSED;
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
}

// A reader's text cannot be changed, nor its name.
HRESULT ChapterTextViewAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT ChapterTextViewAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

// From here on each call goes to the proxy with its arguments as given, including child ids that
// Check would refuse in the methods above.
HRESULT ChapterTextViewAccessible::get_accParent(IDispatch** parent) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accParent(parent); });
}
HRESULT ChapterTextViewAccessible::get_accChildCount(long* count) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accChildCount(count); });
}
HRESULT ChapterTextViewAccessible::get_accChild(VARIANT child, IDispatch** object) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accChild(child, object); });
}
HRESULT ChapterTextViewAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->get_accDescription(child, description); });
}
HRESULT ChapterTextViewAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accHelp(child, help); });
}
HRESULT ChapterTextViewAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->get_accHelpTopic(file, child, topic); });
}
HRESULT ChapterTextViewAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->get_accKeyboardShortcut(child, shortcut); });
}
HRESULT ChapterTextViewAccessible::get_accFocus(VARIANT* focus) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accFocus(focus); });
}
HRESULT ChapterTextViewAccessible::get_accSelection(VARIANT* selection) {
    return Through(standard_, [&](IAccessible* a) { return a->get_accSelection(selection); });
}
HRESULT ChapterTextViewAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->get_accDefaultAction(child, action); });
}
HRESULT ChapterTextViewAccessible::accSelect(long flags, VARIANT child) {
    return Through(standard_, [&](IAccessible* a) { return a->accSelect(flags, child); });
}
HRESULT ChapterTextViewAccessible::accLocation(long* left, long* top, long* width, long* height,
                                               VARIANT child) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->accLocation(left, top, width, height, child); });
}
HRESULT ChapterTextViewAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    return Through(standard_,
                   [&](IAccessible* a) { return a->accNavigate(direction, start, end); });
}
HRESULT ChapterTextViewAccessible::accHitTest(long x, long y, VARIANT* child) {
    return Through(standard_, [&](IAccessible* a) { return a->accHitTest(x, y, child); });
}
HRESULT ChapterTextViewAccessible::accDoDefaultAction(VARIANT child) {
    return Through(standard_, [&](IAccessible* a) { return a->accDoDefaultAction(child); });
}

}  // namespace quire
