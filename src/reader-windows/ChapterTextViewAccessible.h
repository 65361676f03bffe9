#pragma once

#include "reader-windows/WinApi.h"
// After windows.h, which it needs.
#include <oleacc.h>

namespace quire {

class ChapterTextView;

// What a screen reader reads of the chapter text view (the answer to its WM_GETOBJECT for the
// client area): a read-only text, focusable, named as the view's window is named
// (NameForScreenReaders), whose value is the text on screen: the lines wholly in view, from the
// first to the last, as the view decodes them for drawing (UTF-16, line ends as the book has
// them). So what it costs follows the screen, whatever the chapter's size: a chapter of a GiB is
// never offered whole. The view tells a scroll or a new chapter as a change of value; the caret
// is the system caret, whose own object the system keeps and tells about. Place, parent,
// navigation, hit testing and description are the system's proxy for the client area.
//
// The view makes one when first asked and cuts it off (Disconnect) when its window goes; a
// client that still holds it is then told the object is gone.
class ChapterTextViewAccessible final : public IAccessible {
public:
    // Null when the system's accessibility library or its proxy is missing.
    static ChapterTextViewAccessible* Create(const ChapterTextView* view, HWND window);
    void Disconnect();
    // The result of WM_GETOBJECT (with its wParam) asked for OBJID_CLIENT.
    LRESULT Answer(WPARAM w);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ChapterTextViewAccessible(const ChapterTextView* view, HWND window, IAccessible* standard)
        : view_(view), window_(window), standard_(standard) {}
    ~ChapterTextViewAccessible() = default;
    // S_OK when child is the view itself and the view is still there; else why not.
    HRESULT Check(const VARIANT& child) const;

    ULONG references_ = 1;
    const ChapterTextView* view_;
    HWND window_;
    IAccessible* standard_;  // the system's proxy; released at Disconnect
};

}  // namespace quire
