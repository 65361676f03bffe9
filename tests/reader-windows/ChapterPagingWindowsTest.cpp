// The chapter text view's paged mode under Wine, on books written by the real writer: it
// moves through a chapter exactly as the whole view does wherever no line is longer than a
// unit (the same keys from the same place reach the same offsets), it reaches the far end of a
// chapter of tens of MiB by keys and by the scroll bar, and the window gives it the chapters
// the whole view would take too long over, finds in it, and copies from it by the copy rule.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "container/BookWriter.h"
#include "reader-windows/ChapterTextView.h"
#include "reader-windows/Tmain.h"
#include "runtime/CodePage.h"
#include "runtime/Utf8.h"
#include "tools/CopyRule.h"
// After windows.h, which they need.
#include <objbase.h>
#include <oleacc.h>

namespace quire {
namespace {

namespace fs = std::filesystem;

// Lines of prose, each numbered so that a place in the chapter tells which line it is.
std::string ProseLines(int64_t bytes, const std::string& words =
                                          ": the keeper climbed the steps and trimmed the wicks.") {
    std::string text;
    text.reserve(size_t(bytes) + 128);
    for (int line = 0; int64_t(text.size()) < bytes; ++line)
        text += "Line " + std::to_string(line) + words + "\r\n";
    text.resize(size_t(bytes));
    return text;
}

// A chapter of every kind of line the view lays out: prose that wraps, tabs, empty lines, CR
// LF, lone CR and lone LF ends, a word longer than the view, Hebrew paragraphs (laid out right
// to left) and Cyrillic ones, in UTF-8. No line is as long as ChapterUnits::kSlack, so no unit
// is cut out of a line: its units are its lines, as the whole view's paragraphs.
std::string MixedChapter() {
    const std::string hebrew =
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D Latin \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const std::string cyrillic =
        "\xD0\xA1\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB6 \xD0\xB1\xD0\xB0\xD1\x88\xD0\xBD\xD0\xB8";
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "Paragraph " + std::to_string(i) + " runs on";
        for (int w = 0; w < i % 3; ++w) text += " and on past the edge of the view";
        text += i % 5 == 0 ? "\r" : i % 5 == 1 ? "\n" : "\r\n";
        if (i % 4 == 0) text += "\tTabbed\tcolumns\r\n\r\n";
        if (i % 9 == 0) text += hebrew + "\r\n" + cyrillic + "\r\n";
        if (i % 50 == 0) text += std::string(110, 'w') + "\r\n";
    }
    return text;
}

// A book written by the real writer into the temporary folder, with no program in front: its
// chapters' texts, copying allowed; removed with the object.
class BookFile {
public:
    BookFile(const std::vector<std::string>& texts, BookEncoding encoding) {
        path_ = (fs::temp_directory_path() /
                 ("quire-paging-" + std::to_string(::GetCurrentProcessId()) + "-" +
                  std::to_string(count_++) + ".book"))
                    .string();
        BookSource book;
        book.encoding = encoding;
        book.title = "Paging";
        book.allowCopy = book.allowPrint = true;
        for (size_t i = 0; i < texts.size(); ++i) {
            BookChapterSource chapter;
            chapter.title = "Chapter " + std::to_string(i + 1);
            chapter.sourcePath = "chapter.txt";
            chapter.text.name = "text";
            chapter.text.bytes = texts[i];
            book.chapters.push_back(std::move(chapter));
        }
        const Status written = WriteBook(
            "", book, path_, [this](const std::string&, const std::vector<ItemRange>& ranges) {
                // Background and music, then text, picture and sound of each chapter.
                for (size_t i = 2; i < ranges.size(); i += 3) texts_.push_back(ranges[i]);
                return Status();
            });
        EXPECT_TRUE(written.ok()) << written.message();
    }
    ~BookFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const std::string& path() const { return path_; }
    const ItemRange& text(size_t chapter) const { return texts_.at(chapter); }

private:
    static inline int count_ = 0;
    std::string path_;
    std::vector<ItemRange> texts_;
};

// Presses key in view, with Shift and Ctrl held as asked.
void Press(ChapterTextView* view, WPARAM key, bool shift = false, bool ctrl = false) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::SendMessageW(view->hwnd(), WM_KEYDOWN, key, 0);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance_ = ::GetModuleHandleW(nullptr);
        ChapterTextView::Register(instance_);
        top_ = ::CreateWindowExW(0, L"STATIC", L"Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                                 400, nullptr, nullptr, instance_, nullptr);
        ASSERT_NE(top_, nullptr);
        font_ = MakeFont(L"System", 16, false);
    }
    void TearDown() override {
        if (top_) ::DestroyWindow(top_);
        if (font_) ::DeleteObject(font_);
    }
    ChapterTextView* MakeView(int id, bool unicode) {
        ChapterTextView* view = ChapterTextView::Create(top_, id, instance_);
        ::MoveWindow(view->hwnd(), 0, 0, 400, 300, FALSE);
        ::ShowWindow(view->hwnd(), SW_SHOW);
        view->SetFont(font_);
        view->SetUnicode(unicode);
        return view;
    }

    HINSTANCE instance_ = nullptr;
    HWND top_ = nullptr;
    HFONT font_ = nullptr;
};

TEST_F(ViewTest, PagedMovesAsTheWholeViewWhereNoLineOutgrowsAUnit) {
    const std::string text = MixedChapter();
    const BookFile book({text}, BookEncoding::kUnicode);
    ChapterTextView* whole = MakeView(1, true);
    ChapterTextView* paged = MakeView(2, true);
    whole->SetText(text);
    ASSERT_TRUE(paged->ShowPaged(book.path(), book.text(0).start, int64_t(text.size())));
    ASSERT_TRUE(paged->paged());
    ASSERT_FALSE(whole->paged());
    EXPECT_EQ(paged->size(), int64_t(text.size()));
    struct Step {
        WPARAM key;
        int times;
        bool shift, ctrl;
    };
    // Down through the chapter by lines and pages, across and along lines of every kind, back up,
    // to either end, selecting on the way.
    const Step steps[] = {
        {VK_DOWN, 7, false, false},   {VK_RIGHT, 5, false, false}, {VK_NEXT, 9, false, false},
        {VK_DOWN, 30, true, false},   {VK_END, 1, false, false},   {VK_NEXT, 25, false, false},
        {VK_LEFT, 40, true, false},   {VK_UP, 55, false, false},   {VK_HOME, 1, true, false},
        {VK_PRIOR, 12, false, false}, {VK_END, 1, false, true},    {VK_PRIOR, 3, true, false},
        {VK_UP, 4, false, false},     {VK_HOME, 1, false, true},   {VK_NEXT, 2, true, false},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) {
            Press(whole, step.key, step.shift, step.ctrl);
            Press(paged, step.key, step.shift, step.ctrl);
            SCOPED_TRACE("key " + std::to_string(step.key) + ", press " + std::to_string(i + 1));
            ASSERT_EQ(paged->caret(), whole->caret());
            ASSERT_EQ(paged->selectionStart(), whole->selectionStart());
            ASSERT_EQ(paged->selectedBytes(), whole->selectedBytes());
            ASSERT_EQ(paged->topOffset(), whole->topOffset());
        }
    }
}

TEST_F(ViewTest, PagedReachesEitherEndOfALargeChapterByKeysAndBar) {
    // Lines that fit the view, so that every screen line begins a line of the chapter.
    const std::string text = ProseLines(int64_t(24) << 20, ": a wick.");
    const BookFile book({text}, BookEncoding::kWindows1252);
    ChapterTextView* view = MakeView(1, false);
    ASSERT_TRUE(view->ShowPaged(book.path(), book.text(0).start, int64_t(text.size())));
    const int64_t size = int64_t(text.size());
    const auto topBeginsALine = [&] {
        const int64_t top = view->topOffset();
        return top == 0 || text[size_t(top - 1)] == '\n';
    };

    Press(view, VK_END, false, true);
    EXPECT_EQ(view->caret(), size);
    EXPECT_GT(view->topOffset(), size - 4096) << "the last screen is not shown";
    EXPECT_TRUE(topBeginsALine());
    // Shift+Up from the end selects the chapter's last line, which ends without a line end.
    Press(view, VK_HOME, true);
    EXPECT_EQ(view->selectedBytes(), text.substr(text.rfind('\n') + 1));

    // Page Up and Page Down retrace the same tops.
    std::vector<int64_t> tops{view->topOffset()};
    for (int i = 0; i < 40; ++i) {
        Press(view, VK_PRIOR);
        ASSERT_LT(view->topOffset(), tops.back());
        ASSERT_TRUE(topBeginsALine());
        tops.push_back(view->topOffset());
    }
    for (int i = 39; i >= 0; --i) {
        Press(view, VK_NEXT);
        ASSERT_EQ(view->topOffset(), tops[size_t(i)]);
    }

    // The bar's top and bottom, and the wheel, a notch three lines.
    ::SendMessageW(view->hwnd(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(view->topOffset(), 0);
    ::SendMessageW(view->hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    int64_t third = 0;
    for (int line = 0; line < 3; ++line) third = int64_t(text.find('\n', size_t(third))) + 1;
    EXPECT_EQ(view->topOffset(), third);
    ::SendMessageW(view->hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_GT(view->topOffset(), size - 4096);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ::GetScrollInfo(view->hwnd(), SB_VERT, &bar);
    EXPECT_EQ(bar.nMax, int(size));
    EXPECT_GE(bar.nPos + int(bar.nPage), bar.nMax - 4096) << "the thumb is not at the bottom";

    // Ctrl+A takes the whole chapter; the view shows its start.
    Press(view, 'A', false, true);
    EXPECT_EQ(view->selectionStart(), 0);
    EXPECT_EQ(view->selectionLength(), size);
    EXPECT_EQ(view->topOffset(), 0);

    // A selection far down is shown, and read back from the book, exactly.
    const int64_t distant = int64_t(text.find("Line 300000:"));
    view->Select(distant, 12);
    EXPECT_EQ(view->selectedBytes(), "Line 300000:");
    EXPECT_LE(view->topOffset(), distant);
    EXPECT_GT(view->topOffset(), distant - 4096);
}

TEST_F(ViewTest, OneLineOfManyMegabytesIsCutIntoUnitsAndReadInPlace) {
    std::string text;
    while (text.size() < (size_t(20) << 20))
        text += "word" + std::to_string(text.size() % 977) + " ";
    const BookFile book({text}, BookEncoding::kWindows1252);
    ChapterTextView* view = MakeView(1, false);
    ASSERT_TRUE(view->ShowPaged(book.path(), book.text(0).start, int64_t(text.size())));
    Press(view, VK_END, false, true);
    EXPECT_EQ(view->caret(), int64_t(text.size()));
    // Shift+Left over the last characters, then Shift+Page Up: the selection reads as the
    // chapter's own bytes.
    for (int i = 0; i < 10; ++i) Press(view, VK_LEFT, true);
    EXPECT_EQ(view->selectedBytes(), text.substr(text.size() - 10));
    Press(view, VK_PRIOR, true);
    const int64_t start = view->selectionStart();
    EXPECT_LT(start, int64_t(text.size()) - 10);
    EXPECT_EQ(view->selectedBytes(), text.substr(size_t(start)));
}

// The number of the first "Line N:" in text (ProseLines), or -1.
long FirstLineNumber(const std::wstring& text) {
    const size_t at = text.find(L"Line ");
    return at == std::wstring::npos ? -1 : std::wcstol(text.c_str() + at + 5, nullptr, 10);
}

// The value changes told of the client area of the window `toldOf`.
HWND toldOf = nullptr;
int valueChanges = 0;
void CALLBACK CountValueChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD, DWORD) {
    if (window == toldOf && object == OBJID_CLIENT) ++valueChanges;
}

// What a screen reader reads of the view, asked as one asks: the client area's accessible
// object, a read-only text whose value is the lines on screen, decoded as drawn, following the
// view to the chapter's end; the whole view and the paged one alike. An object held past its
// view's end says it is gone.
TEST_F(ViewTest, ScreenReadersReadTheLinesOnScreen) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const struct {
        const char* what;
        bool paged;
        BookEncoding encoding;
        std::string text;
    } cases[] = {
        {"whole, Windows-1252", false, BookEncoding::kWindows1252,
         ProseLines(int64_t(64) * 1024, ": the keeper's caf\xE9.")},
        {"paged, 24 MiB of UTF-8", true, BookEncoding::kUnicode,
         ProseLines(int64_t(24) << 20, ": the keeper's caf\xC3\xA9.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BookFile book({c.text}, c.encoding);
        ChapterTextView* view = MakeView(1, c.encoding == BookEncoding::kUnicode);
        if (c.paged)
            ASSERT_TRUE(view->ShowPaged(book.path(), book.text(0).start, int64_t(c.text.size())));
        else
            view->SetText(c.text);
        ASSERT_EQ(view->paged(), c.paged);
        ::SetWindowTextW(view->hwnd(), L"Chapter text");
        ::SetFocus(view->hwnd());
        IAccessible* object = nullptr;
        ASSERT_TRUE(SUCCEEDED(::AccessibleObjectFromWindow(view->hwnd(), DWORD(OBJID_CLIENT),
                                                           IID_IAccessible,
                                                           reinterpret_cast<void**>(&object))));
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const auto value = [&] {
            BSTR text = nullptr;
            std::wstring result = L"(no value)";
            if (SUCCEEDED(object->get_accValue(self, &text)) && text) result = text;
            ::SysFreeString(text);
            return result;
        };
        BSTR name = nullptr;
        ASSERT_TRUE(SUCCEEDED(object->get_accName(self, &name)));
        EXPECT_STREQ(name, L"Chapter text");
        ::SysFreeString(name);
        VARIANT role{}, state{};
        ASSERT_TRUE(SUCCEEDED(object->get_accRole(self, &role)));
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
        ASSERT_TRUE(SUCCEEDED(object->get_accState(self, &state)));
        const long wanted = STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;
        EXPECT_EQ(state.lVal & wanted, wanted);

        // The first screen: whole lines from the chapter's first, and no more than a screen.
        std::wstring shown = value();
        EXPECT_EQ(shown.rfind(L"Line 0: the keeper's caf\x00E9.\r\nLine 1: ", 0), 0u)
            << shown.substr(0, 80);
        EXPECT_LT(shown.size(), 4096u);
        EXPECT_EQ(shown.find(L"Line 100:"), std::wstring::npos);
        // Ctrl+End: the chapter's last line ends the text on screen, which is told; Page Up
        // shows earlier ones.
        toldOf = view->hwnd();
        valueChanges = 0;
        HWINEVENTHOOK hook =
            ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                              CountValueChange, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        Press(view, VK_END, false, true);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        ::UnhookWinEvent(hook);
        EXPECT_GT(valueChanges, 0);
        const std::string last = c.text.substr(c.text.rfind('\n') + 1);
        const std::u16string lastShown =
            c.paged ? DecodeUtf8ToUtf16(last) : DecodeWindows1252(last);
        shown = value();
        ASSERT_GE(shown.size(), lastShown.size());
        EXPECT_EQ(shown.substr(shown.size() - lastShown.size()),
                  std::wstring(lastShown.begin(), lastShown.end()));
        EXPECT_EQ(shown.find(L"Line 0:"), std::wstring::npos);
        const long lastTop = FirstLineNumber(shown);
        Press(view, VK_PRIOR);
        const long pageUpTop = FirstLineNumber(value());
        EXPECT_LT(pageUpTop, lastTop);
        EXPECT_GT(pageUpTop, lastTop - 40);

        ::DestroyWindow(view->hwnd());
        BSTR gone = nullptr;
        EXPECT_TRUE(FAILED(object->get_accValue(self, &gone)));
        object->Release();
    }
    ::CoUninitialize();
}

// The reader's window on a book, a chapter chosen as a click chooses it.
class WindowTest : public ::testing::Test {
protected:
    void Open(const std::string& path) {
        instance_ = ::GetModuleHandleW(nullptr);
        Tmain::RegisterClasses(instance_);
        window_ = std::make_unique<Tmain>(instance_, path, false);
        ASSERT_FALSE(window_->halted());
        window_->Show();
        Pump();
    }
    void TearDown() override {
        // As Quit closes it; the quit message its end posts goes too.
        if (window_ && window_->hwnd()) ::SendMessageW(window_->hwnd(), WM_CLOSE, 0, 0);
        Pump();
        window_.reset();
    }
    static void Pump() {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    void Choose(int chapter) {
        HWND list = ::GetDlgItem(window_->hwnd(), Tmain::kChapters);
        ::SendMessageW(list, LB_SETCURSEL, WPARAM(chapter), 0);
        ::SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(Tmain::kChapters, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        Pump();
    }
    void Command(int id) {
        ::SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window_->hwnd(), id)));
        Pump();
    }
    ChapterTextView* View() const {
        return reinterpret_cast<ChapterTextView*>(
            ::GetWindowLongPtrW(::GetDlgItem(window_->hwnd(), Tmain::kText), GWLP_USERDATA));
    }
    static std::wstring Clipboard() {
        std::wstring text = L"(nothing)";
        if (!::OpenClipboard(nullptr)) return text;
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return text;
    }
    static void SetClipboard(const wchar_t* text) {
        ::OpenClipboard(nullptr);
        ::EmptyClipboard();
        const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(::GlobalLock(memory), text, bytes);
        ::GlobalUnlock(memory);
        ::SetClipboardData(CF_UNICODETEXT, memory);
        ::CloseClipboard();
    }

    HINSTANCE instance_ = nullptr;
    std::unique_ptr<Tmain> window_;
};

TEST_F(WindowTest, ChaptersTooLargeOrOfTooManyLinesArePaged) {
    const int64_t largest = ChapterTextView::kLargestWholeChapter;
    const int64_t most = ChapterTextView::kMostWholeLines;
    const struct {
        const char* what;
        std::string text;
        bool paged;
    } cases[] = {
        {"a page", ProseLines(2048), false},
        {"the largest shown whole", ProseLines(largest), false},
        {"a byte more", ProseLines(largest + 1), true},
        {"the most line ends shown whole", std::string(size_t(most), '\n'), false},
        {"a line end more, in lone CRs", std::string(size_t(most + 1), '\r'), true},
    };
    std::vector<std::string> texts;
    for (const auto& c : cases) texts.push_back(c.text);
    const BookFile book(texts, BookEncoding::kWindows1252);
    Open(book.path());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Choose(int(i));
        EXPECT_EQ(View()->paged(), cases[i].paged);
        EXPECT_EQ(View()->size(), int64_t(cases[i].text.size()));
        EXPECT_TRUE(::IsWindowVisible(View()->hwnd()));
        Command(Tmain::kOk);
    }
}

TEST_F(WindowTest, FindAndCopyInAPagedChapter) {
    // Two hits, one near the start and one near the end of 24 MiB, in a Unicode book: the find
    // text in lower case, the hits in upper case, beyond ASCII (Unicode case folding). Wine's
    // find dialog hands its text on through the ANSI code page, so the letters are Latin ones.
    std::string text = ProseLines(int64_t(24) << 20);
    const std::string hit = "D\xC3\x89J\xC3\x80";  // DÉJÀ
    const size_t first = 5000, second = text.size() - 5000;
    text.replace(second, hit.size(), hit);
    text.replace(first, hit.size(), hit);
    const BookFile book({text}, BookEncoding::kUnicode);
    Open(book.path());
    Choose(0);
    ASSERT_TRUE(View()->paged());

    Command(Tmain::kFind);
    HWND dialog = window_->findDialog();
    ASSERT_NE(dialog, nullptr);
    ::SetDlgItemTextW(dialog, 0x480 /* the find text's edit control */, L"d\x00E9j\x00E0");
    // Each Find Next goes on from the last hit; past the last one nothing changes.
    for (const size_t expected : {first, second, second}) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
        Pump();
        EXPECT_EQ(View()->selectionStart(), int64_t(expected));
        EXPECT_EQ(View()->selectedBytes(), hit);
        EXPECT_LE(View()->topOffset(), int64_t(expected)) << "the hit is not shown";
        EXPECT_GT(View()->topOffset(), int64_t(expected) - 4096) << "the hit is not shown";
    }

    // To Clipboard copies the selection as the book has it, CR LF and all.
    View()->Select(int64_t(second) - 200, 300);
    Command(Tmain::kClip);
    const std::string selected = text.substr(second - 200, 300);
    const std::u16string expected = DecodeUtf8ToUtf16(selected);
    EXPECT_EQ(Clipboard(), std::wstring(expected.begin(), expected.end()));
}

// Closes the first message box the thread shows, keeping its text.
std::wstring boxText;
void CALLBACK CloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t kind[16] = {};
            ::GetClassNameW(window, kind, 16);
            if (std::wstring(kind) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
            // The box's words are in its static controls.
            ::EnumChildWindows(
                window,
                [](HWND child, LPARAM) -> BOOL {
                    wchar_t childKind[16] = {}, text[512] = {};
                    ::GetClassNameW(child, childKind, 16);
                    ::GetWindowTextW(child, text, 512);
                    if (_wcsicmp(childKind, L"Static") == 0) boxText += text;
                    return TRUE;
                },
                0);
            if (boxText.empty()) boxText = L"(a box without words)";
            ::PostMessageW(window, WM_COMMAND, IDOK, 0);
            return FALSE;
        },
        0);
    if (!boxText.empty()) ::KillTimer(nullptr, timer);
}

TEST_F(WindowTest, ASelectionPastTheLargestCopyIsRefusedWithABox) {
    const std::string text = ProseLines(kLargestPagedCopy + 4096);
    const BookFile book({text}, BookEncoding::kWindows1252);
    Open(book.path());
    Choose(0);
    ASSERT_TRUE(View()->paged());
    SetClipboard(L"before");
    boxText.clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CloseBox);
    Command(Tmain::kClip);  // nothing selected: the whole chapter, which is too large
    ::KillTimer(nullptr, timer);
    EXPECT_NE(boxText.find(L"too large to copy"), std::wstring::npos)
        << std::string(boxText.begin(), boxText.end());
    EXPECT_EQ(Clipboard(), L"before");
    // A selection within the bound is copied.
    View()->Select(0, 64);
    Command(Tmain::kClip);
    EXPECT_EQ(Clipboard(), std::wstring(text.begin(), text.begin() + 64));
}

}  // namespace
}  // namespace quire
