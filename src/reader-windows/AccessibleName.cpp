#include "reader-windows/AccessibleName.h"

// The GUIDs are defined in this source, so no import library names the accessibility DLL: COM
// loads it when the annotation service is made.
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

namespace quire {

namespace {

// The annotation service, or nothing on a system without it; the caller releases it.
IAccPropServices* Annotations() {
    IAccPropServices* annotations = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&annotations))))
        return nullptr;
    return annotations;
}

}  // namespace

void NameForScreenReaders(HWND window, const wchar_t* name, const wchar_t* description) {
    ::SetWindowTextW(window, name);
    IAccPropServices* annotations = Annotations();
    if (!annotations) return;  // a system without the service: the window text is all
    annotations->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name);
    if (description)
        annotations->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF,
                                    PROPID_ACC_DESCRIPTION, description);
    annotations->Release();
}

void RoleForScreenReaders(HWND window, long role) {
    IAccPropServices* annotations = Annotations();
    if (!annotations) return;  // the system's proxy says "client" then
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = role;
    annotations->SetHwndProp(window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, value);
    annotations->Release();
}

}  // namespace quire
