// The chapter text view's right-to-left paragraphs, driven as a user drives them (mouse and
// keys, as window messages) under Wine: a Hebrew paragraph starts at the right, so a press at
// the right end is before its first letter and a press at the left after its last, and the
// left arrow moves onward; a Latin paragraph beside it keeps its left-to-right layout.
#include <gtest/gtest.h>

#include <string>

#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"

namespace quire {
namespace {

// "שלום Latin עולם" (Hebrew, 2 bytes a letter, around a Latin word, which keeps its order
// inside the line but stands where the right-to-left line puts it) and a Latin line, in UTF-8.
const std::string kHebrew =
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Latin \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
const std::string kLatin = "Latin line";

class RightToLeftViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        ChapterTextView::Register(instance);
        top_ = ::CreateWindowExW(0, L"STATIC", L"Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(top_, nullptr);
        view_ = ChapterTextView::Create(top_, 7, instance);
        ASSERT_NE(view_, nullptr);
        font_ = MakeFont(L"System", 16, false);
        ::MoveWindow(view_->hwnd(), 0, 0, 360, 200, FALSE);
        ::ShowWindow(view_->hwnd(), SW_SHOW);
        view_->SetFont(font_);
        view_->SetUnicode(true);
        view_->SetText(kHebrew + "\r\n" + kLatin);
        HDC dc = ::GetDC(view_->hwnd());
        HGDIOBJ old = ::SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(view_->hwnd(), dc);
        lineHeight_ = metrics.tmHeight;
        ::GetClientRect(view_->hwnd(), &client_);
    }
    void TearDown() override {
        if (top_) ::DestroyWindow(top_);
        if (font_) ::DeleteObject(font_);
    }
    int RowY(int row) const { return 2 + row * lineHeight_ + lineHeight_ / 2; }
    void Send(UINT message, int x, int y, WPARAM keys = 0) {
        ::SendMessageW(view_->hwnd(), message, keys, MAKELPARAM(x, y));
    }
    // A press at from, a drag to to, and the release.
    void Drag(POINT from, POINT to) {
        Send(WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        Send(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        Send(WM_LBUTTONUP, to.x, to.y);
    }
    void KeyWithShift(WPARAM key) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        const BYTE before = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        ::SendMessageW(view_->hwnd(), WM_KEYDOWN, key, 0);
        keys[VK_SHIFT] = before;
        ::SetKeyboardState(keys);
    }

    HWND top_ = nullptr;
    ChapterTextView* view_ = nullptr;
    HFONT font_ = nullptr;
    int lineHeight_ = 16;
    RECT client_{};
};

TEST_F(RightToLeftViewTest, PressesFindTheLettersWhereTheyAreDrawn) {
    const int right = client_.right - 3, left = 3, middle = client_.right / 2;
    // From the right end leftward: the paragraph's first letters, a prefix of it.
    Drag({right, RowY(0)}, {client_.right - 40, RowY(0)});
    EXPECT_EQ(view_->selectionStart(), 0);
    const std::string prefix(view_->selectedBytes());
    EXPECT_FALSE(prefix.empty());
    EXPECT_LT(prefix.size(), kHebrew.size());
    EXPECT_EQ(kHebrew.compare(0, prefix.size(), prefix), 0) << "not a prefix";
    // From the far left (beyond the paragraph's last letter) to the right end: all of it.
    Drag({left, RowY(0)}, {right, RowY(0)});
    EXPECT_EQ(view_->selectedBytes(), kHebrew);
    // The Latin paragraph below is laid out left to right as before: from its left end.
    Drag({left, RowY(1)}, {middle, RowY(1)});
    EXPECT_EQ(view_->selectionStart(), int64_t(kHebrew.size() + 2));
    EXPECT_EQ(kLatin.compare(0, view_->selectedBytes().size(), view_->selectedBytes()), 0);
}

TEST_F(RightToLeftViewTest, ArrowsMoveTheWayTheyPointInEachLine) {
    const struct {
        const char* what;
        POINT press;
        WPARAM key;
        std::string selected;
    } cases[] = {
        {"left in a right-to-left line: onward, over the first letter",
         {client_.right - 3, RowY(0)},
         VK_LEFT,
         kHebrew.substr(0, 2)},
        {"right in a right-to-left line: back, over the last letter",
         {3, RowY(0)},
         VK_RIGHT,
         kHebrew.substr(kHebrew.size() - 2)},
        {"right in a left-to-right line: onward", {3, RowY(1)}, VK_RIGHT, "L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drag(c.press, c.press);
        KeyWithShift(c.key);
        EXPECT_EQ(view_->selectedBytes(), c.selected);
    }
}

}  // namespace
}  // namespace quire
