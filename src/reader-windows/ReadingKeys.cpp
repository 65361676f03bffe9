// The desktop keys added to the design's own, as the Linux reader has them: each acts only
// where its button is shown and enabled; the reading keys only in the chapter view.
#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"
#include "tools/ReadingComfort.h"

namespace quire {
namespace {

bool Usable(HWND button) { return ::IsWindowVisible(button) && ::IsWindowEnabled(button); }

}  // namespace

bool Tmain::TranslateKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
    const WPARAM key = message.wParam;
    if (ctrl && key == 'F' && Usable(findbutton)) {
        findbuttonClick();
    } else if (!ctrl && !alt && key == VK_F3 && Usable(findbutton)) {
        if (findText_[0] != L'\0') FindDialogFind();
    } else if (ctrl && key == 'P' && Usable(printbutton)) {
        printbuttonClick();
    } else if (ctrl && key == 'Q') {
        quitbuttonClick();
    } else if (!::IsWindowVisible(okbutton)) {
        return false;  // the reading keys act in the chapter view only
    } else if (alt && key == VK_LEFT) {
        okbuttonClick();
    } else if (ctrl && (key == VK_NEXT || key == VK_PRIOR)) {
        StepChapter(key == VK_NEXT ? 1 : -1);
    } else if (ctrl && (key == VK_OEM_PLUS || key == VK_ADD)) {
        SetTextSize(SteppedTextSize(textSize_, 1));
    } else if (ctrl && (key == VK_OEM_MINUS || key == VK_SUBTRACT)) {
        SetTextSize(SteppedTextSize(textSize_, -1));
    } else if (ctrl && (key == '0' || key == VK_NUMPAD0)) {
        SetTextSize(kDesignedTextSize);
    } else {
        return false;
    }
    return true;
}

void Tmain::StepChapter(int step) {
    // As a click on that entry of the list would: the list is hidden, so it reports nothing.
    const int current = int(::SendMessageW(chapters, LB_GETCURSEL, 0, 0));
    const int row = AdjacentChapter(current, step, int(titles_.size()));
    if (row < 0) return;
    ::SendMessageW(chapters, LB_SETCURSEL, WPARAM(row), 0);
    chaptersClick();
}

void Tmain::SetTextSize(int pixels) {
    textSize_ = pixels;
    HFONT font = MakeFont(L"System", Px(pixels), false);
    textbox->SetFont(font);
    if (textFont_) ::DeleteObject(textFont_);
    textFont_ = font;
}

}  // namespace quire
