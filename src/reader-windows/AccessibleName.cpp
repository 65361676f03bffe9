#include "reader-windows/AccessibleName.h"

// The GUIDs are defined in this source, so no import library names the accessibility DLL: COM
// loads it when the annotation service is made.
#include <initguid.h>
#include <objbase.h>
#include <oleacc.h>

namespace quire {

void NameForScreenReaders(HWND window, const wchar_t* name, const wchar_t* description) {
    ::SetWindowTextW(window, name);
    IAccPropServices* annotations = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&annotations))))
        return;  // a system without the service: the window text is all
    annotations->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name);
    if (description)
        annotations->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF,
                                    PROPID_ACC_DESCRIPTION, description);
    annotations->Release();
}

}  // namespace quire
