#include "reader-windows/Tmain.h"

#include <algorithm>

#include "reader-windows/AccessibleName.h"
#include "reader-windows/BookText.h"
#include "reader-windows/BufferedPaint.h"
#include "reader-windows/ChapterTextView.h"
#include "runtime/FileSystem.h"
#include "tools/AboutHeading.h"
#include "tools/LabelText.h"

namespace quire {
namespace {

constexpr wchar_t kClassName[] = L"QuireReader";

// Placed at the monitor's scale by ApplyScale.
HWND MakeButton(HWND parent, HINSTANCE instance, const wchar_t* caption, int id, bool shown) {
    return ::CreateWindowExW(
        0, L"BUTTON", caption, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (shown ? WS_VISIBLE : 0), 0,
        0, 0, 0, parent, reinterpret_cast<HMENU>(intptr_t(id)), instance, nullptr);
}

// A label runs in the direction of its own first letter (right to left for Arabic or Hebrew),
// as the Linux reader's do, from the same place; its width is the same either way.
UINT LabelDirection(const std::wstring& caption) {
    return IsRightToLeftText(caption) ? DT_RTLREADING : 0;
}

}  // namespace

HFONT MakeFont(const wchar_t* face, int pixels, bool bold) {
    return ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face);
}

void Tmain::RegisterClasses(HINSTANCE instance) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = WindowProc;
    kind.hInstance = instance;
    kind.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    kind.hIcon = ::LoadIconW(instance, L"MAINICON");
    kind.hbrBackground = nullptr;  // painted in WM_ERASEBKGND with the book's colour
    kind.lpszClassName = kClassName;
    ::RegisterClassW(&kind);
    ChapterTextView::Register(instance);
    DrawnPart::Register(instance);
}

Tmain::Tmain(HINSTANCE instance, std::string bookPath, bool bareReader)
    : instance_(instance), session_(std::move(bookPath)), bareReader_(bareReader) {
    // Made at the design's size, then fitted to the monitor it opens on.
    RECT outer{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    window_ = ::CreateWindowExW(kExStyle, kClassName, L"", kStyle, 0, 0, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, instance, this);
    findMessage_ = ::RegisterWindowMessageW(FINDMSGSTRINGW);
    CreateComponents();
    FitToMonitor(0, nullptr);
    FormCreate();
}

Tmain::~Tmain() {
    if (window_) ::DestroyWindow(window_);
    for (HGDIOBJ font : {windowFont_, titleFont_, subtitleFont_, listFont_, textFont_})
        if (font) ::DeleteObject(font);
    if (backBrush_) ::DeleteObject(backBrush_);
}

void Tmain::CreateComponents() {
    // Created in the design's tab order, which is the order Tab walks.
    clipbutton = MakeButton(window_, instance_, L"To Clipboard", kClip, false);
    quitbutton = MakeButton(window_, instance_, L"Quit", kQuit, true);
    findbutton = MakeButton(window_, instance_, L"Find", kFind, false);
    textbox = ChapterTextView::Create(window_, kText, instance_);
    okbutton = MakeButton(window_, instance_, L"Return To Menu", kOk, false);
    printbutton = MakeButton(window_, instance_, L"Print", kPrint, false);
    // A list with no data of its own: it knows only how many entries there are and asks us to
    // draw the ones in view, so a million chapters cost nothing to list.
    chapters = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                 WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NODATA |
                                     LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                                 0, 0, 0, 0, window_, reinterpret_cast<HMENU>(intptr_t(kChapters)),
                                 instance_, nullptr);
    // The buttons are named by their captions; the rest as the Linux reader names them.
    NameForScreenReaders(chapters, L"Chapters");
    NameForScreenReaders(textbox->hwnd(), L"Chapter text");
    for (DrawnPart* picture : {&imagePart_, &backimagePart_})
        picture->Create(window_, instance_, DrawnPart::Kind::kPicture);
    for (DrawnPart* label : {&titlePart_, &subtitlePart_, &instructPart_})
        label->Create(window_, instance_, DrawnPart::Kind::kLabel);
    ::SetFocus(quitbutton);
}

void Tmain::Show() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    ::SetFocus(quitbutton);
}

void Tmain::Invalidate() {
    ::InvalidateRect(window_, nullptr, TRUE);
    PlaceDrawnParts();
    UpdateScrollBars();
}

void Tmain::PlaceDrawnParts() {
    const auto label = [this](DrawnPart& part, bool shown, const std::wstring& caption, HFONT font,
                              POINT at) {
        if (!shown || caption.empty()) return part.Hide();
        const SIZE size = LabelSize(caption, font);
        const std::u16string name = LabelShownText(
            std::u16string_view(reinterpret_cast<const char16_t*>(caption.data()), caption.size()));
        const POINT corner{at.x - scroll_.x, at.y - scroll_.y};
        part.Show({corner.x, corner.y, corner.x + size.cx, corner.y + size.cy},
                  std::wstring(name.begin(), name.end()));
    };
    label(titlePart_, titlesShown_, titleCaption_, titleFont_, titleAt_);
    label(subtitlePart_, titlesShown_, subtitleCaption_, subtitleFont_, subtitleAt_);
    label(instructPart_, instructShown_, instructCaption_, windowFont_, instructAt_);
    if (imageShown_)
        imagePart_.Show(DeviceRectOf(imageRect_), imageName_);
    else
        imagePart_.Hide();
    if (backimageShown_)
        backimagePart_.Show(DeviceRectOf(Rect{0, 0, kClientWidth, kClientHeight}),
                            L"Background picture");
    else
        backimagePart_.Hide();
}

LRESULT CALLBACK Tmain::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Tmain*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Tmain*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, w, l);
    return self->Handle(message, w, l);
}

LRESULT Tmain::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == findMessage_ && findMessage_ != 0) {
        const auto* settings = reinterpret_cast<const FINDREPLACEW*>(l);
        if (settings->Flags & FR_DIALOGTERM)
            findDialog_ = nullptr;
        else if (settings->Flags & FR_FINDNEXT)
            FindDialogFind();
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(w), HIWORD(w));
            return 0;
        case DM_GETDEFID: {
            // No default button: Enter presses the button that has the focus, if any.
            HWND focus = ::GetFocus();
            for (HWND button : {clipbutton, quitbutton, findbutton, okbutton, printbutton})
                if (focus == button) return MAKELONG(::GetDlgCtrlID(button), DC_HASDEFID);
            return 0;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            HDC dc = ::GetDC(window_);
            HGDIOBJ old = ::SelectObject(dc, listFont_);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, old);
            ::ReleaseDC(window_, dc);
            item->itemHeight = UINT(metrics.tmHeight);
            return TRUE;
        }
        case WM_DRAWITEM:
            DrawChapterEntry(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
            return TRUE;
        case WM_CONTEXTMENU:
            OfferAbout(short(LOWORD(l)), short(HIWORD(l)));
            return 0;
        case WM_DPICHANGED:
            FitToMonitor(HIWORD(w), reinterpret_cast<const RECT*>(l));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintBuffered(window_, [this](HDC dc, const RECT&) { Paint(dc); });
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // The window's own bars (a bar control would name itself in l).
            if (l == 0) OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(w));
            return 0;
        case WM_PRINTCLIENT:
            // A drawn part's stand-in shows what lies under it (DrawnPart).
            Paint(reinterpret_cast<HDC>(w));
            return 0;
        case WM_CLOSE:
            FormClose();
            ::DestroyWindow(window_);
            return 0;
        case WM_ENDSESSION:
            // Windows is ending the session: nothing of this run may stay in %TEMP%.
            if (w) FormClose();
            return 0;
        case WM_DESTROY:
            window_ = nullptr;
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window_, message, w, l);
    }
}

void Tmain::OnCommand(int id, int code) {
    switch (id) {
        case kChapters:
            if (code == LBN_SELCHANGE) chaptersClick();
            break;
        case kText:
            if (code == ChapterTextView::kCopyKey) CopySelection();
            break;
        case kQuit:
            quitbuttonClick();
            break;
        case kClip:
            clipbuttonClick();
            break;
        case kFind:
            findbuttonClick();
            break;
        case kOk:
            okbuttonClick();
            break;
        case kPrint:
            printbuttonClick();
            break;
        default:
            break;
    }
}

SIZE Tmain::LabelSize(const std::wstring& caption, HFONT font) const {
    HDC dc = ::GetDC(window_);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT box{0, 0, 0, 0};
    // "&" underlines the next character and is not drawn; "&&" draws one "&".
    ::DrawTextW(dc, caption.c_str(), int(caption.size()), &box,
                DT_CALCRECT | DT_SINGLELINE | LabelDirection(caption));
    ::SelectObject(dc, old);
    ::ReleaseDC(window_, dc);
    return {box.right - box.left, box.bottom - box.top};
}

void Tmain::DrawLabel(HDC dc, const std::wstring& caption, HFONT font, POINT at) {
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColour_);
    RECT box{at.x - scroll_.x, at.y - scroll_.y, at.x - scroll_.x + 4000, at.y - scroll_.y + 200};
    ::DrawTextW(dc, caption.c_str(), int(caption.size()), &box,
                DT_SINGLELINE | DT_NOCLIP | LabelDirection(caption));
    ::SelectObject(dc, old);
}

// The picture-less components in their creation order, each over those before it: chapter
// picture, its frame, background, subtitle, title, instruction.
void Tmain::Paint(HDC dc) {
    RECT client{};
    ::GetClientRect(window_, &client);
    ::FillRect(dc, &client, backBrush_ ? backBrush_ : ::GetSysColorBrush(COLOR_WINDOW));
    if (imageShown_) Image.Draw(dc, DeviceRectOf(imageRect_));
    if (imageShown_) {
        RECT frame = DeviceRectOf(bevelRect_);
        ::DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
    }
    // The whole design's area, even where a small screen shows only a part of it.
    if (backimageShown_) backimage.Draw(dc, DeviceRectOf(Rect{0, 0, kClientWidth, kClientHeight}));
    if (titlesShown_) {
        DrawLabel(dc, subtitleCaption_, subtitleFont_, subtitleAt_);
        DrawLabel(dc, titleCaption_, titleFont_, titleAt_);
    }
    if (instructShown_) DrawLabel(dc, instructCaption_, windowFont_, instructAt_);
}

void Tmain::DrawChapterEntry(const DRAWITEMSTRUCT& item) {
    if (item.itemID == UINT(-1)) return;
    const bool selected = item.itemState & ODS_SELECTED;
    ::FillRect(item.hDC, &item.rcItem,
               ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID < titles_.size()) {
        const std::wstring title = BookText(titles_[item.itemID]);
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = item.rcItem;
        // A right-to-left title stands at the right, as in the Linux reader's list.
        const bool rightToLeft = IsRightToLeftText(title);
        UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
        if (rightToLeft) {
            text.right -= 2;
            format |= DT_RIGHT | DT_RTLREADING;
        } else {
            text.left += 2;
        }
        ::DrawTextW(item.hDC, title.c_str(), int(title.size()), &text, format);
    }
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &item.rcItem);
}

// The About entry, on the window's own context menu as in the Linux reader. (-1, -1): asked
// from the keyboard, shown at the client area's corner.
void Tmain::OfferAbout(int x, int y) {
    POINT at{x, y};
    if (x == -1 && y == -1) {
        at = POINT{0, 0};
        ::ClientToScreen(window_, &at);
    }
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"About");
    const int chosen =
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    ::DestroyMenu(menu);
    if (chosen != 1) return;
    const std::wstring text = WidePath(AboutHeading(QUIRE_VERSION) +
                                       "Built with the mingw-w64 run-time and GCC's C++ library, "
                                       "whose licences let programs built with them carry them.");
    ::MessageBoxW(window_, text.c_str(), L"About", MB_OK);
}

void Tmain::ShowErrorBox(const std::string& message) {
    // The caption is the program's name, as the old toolkit's error box had it: no directory,
    // no extension, every letter after the first in lower case, at most 63 characters.
    std::wstring name = WidePath(ProgramPath());
    if (const size_t slash = name.find_last_of(L"\\/:"); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.erase(dot);
    name = name.substr(0, 63);
    if (name.size() > 1) ::CharLowerBuffW(name.data() + 1, DWORD(name.size() - 1));
    ::MessageBoxW(window_, WidePath(message).c_str(), name.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace quire
