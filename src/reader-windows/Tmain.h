#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/BookSession.h"
#include "reader-windows/DrawnPart.h"
#include "reader-windows/MciPlayer.h"
#include "reader-windows/ShownPicture.h"
#include "reader-windows/WinApi.h"
// After windows.h, which it needs.
#include <commdlg.h>
#include "tools/ChapterFind.h"
#include "tools/ReadingComfort.h"
#include "tools/ScreenGeometry.h"

namespace quire {

class ChapterTextView;
class PrinterTextDevice;
class PrintLineBuilder;

// A font whose characters are `pixels` high without internal leading, as the design gives it.
HFONT MakeFont(const wchar_t* face, int pixels, bool bold);
struct ItemEntry;

// The one window of the Windows reader: the book behind its own program file, opened in
// FormCreate, then every handler of the reader's design, each handing the reading to the book
// session and the rules to the chapter tools, as the Linux reader's window does. The window
// draws its picture-less components (pictures, frame, labels) itself, in their design's paint
// order; the buttons, the chapter list and the text view are child windows.
class Tmain {
public:
    // Control identifiers: Quit is IDCANCEL so that Escape presses it wherever the dialog
    // keys reach the window; no control takes IDOK, so Enter presses only a focused button.
    enum Control : int {
        kQuit = IDCANCEL,
        kClip = 100,
        kFind,
        kOk,
        kPrint,
        kChapters,
        kText,
    };

    // The outer frame: a fixed dialog frame with a caption and the system menu only.
    static constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;

    // bookPath: the file that carries the book (UTF-8); bareReader: a reader started without
    // one, which only says so.
    Tmain(HINSTANCE instance, std::string bookPath, bool bareReader);
    ~Tmain();
    Tmain(const Tmain&) = delete;
    Tmain& operator=(const Tmain&) = delete;

    static void RegisterClasses(HINSTANCE instance);

    HWND hwnd() const { return window_; }
    // True when FormCreate ended the program: the window is never shown, the exit code is 0.
    bool halted() const { return halted_; }
    // The modeless find dialog while it is up, for the message loop's dialog keys.
    HWND findDialog() const { return findDialog_; }

    void Show();
    // The added keys (ReadingKeys.cpp), asked before the dialog keys; true when taken.
    bool TranslateKey(const MSG& message);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void CreateComponents();
    void OnCommand(int id, int code);
    void Paint(HDC dc);
    void DrawLabel(HDC dc, const std::wstring& caption, HFONT font, POINT at);
    SIZE LabelSize(const std::wstring& caption, HFONT font) const;
    void DrawChapterEntry(const DRAWITEMSTRUCT& item);
    void OfferAbout(int x, int y);
    void Invalidate();
    // The drawn components' accessible stand-ins at their places, shown as they are.
    void PlaceDrawnParts();

    // The design laid out at the monitor's scale (WindowScale.cpp). Every position and size of
    // the design is in logical pixels (96 a inch); the window, its children and its drawing
    // are in device pixels, scale_ device pixels to a logical one.
    void FitToMonitor(UINT dpi, const RECT* suggested);
    void ApplyScale();
    void PlaceLabels();
    void Place(HWND child, const Rect& logical) const;
    int Px(int logical) const { return DevicePixels(logical, scale_); }
    RECT DeviceRectOf(const Rect& logical) const;
    // Below the smallest screen fitted whole the window shows what fits of the design and
    // scrolls the rest, as the Linux reader's does: scroll bars of its own wherever the visible
    // components (the drawn parts among them) reach beyond the client area. Every placement
    // above and the drawing are moved by scroll_, device pixels.
    void UpdateScrollBars();
    void ScrollTo(POINT offset);
    void OnScroll(int bar, int code);

    // Book opening (BookOpening.cpp).
    void FormCreate();
    void ShowStartupBox(const std::string& problemLine);
    void SetBookTitle(const std::string& bookTitle);
    void ShowTitles();
    void ApplyColours();
    void ShowBackground(const WorkFile& background);
    void LayOutMenu();

    // The chapter view (ChapterView.cpp).
    void chaptersClick();
    void okbuttonClick();
    void ShowChapterState(bool withPicture);
    void ShowChapterPicture(const ChapterRecord& record);
    void SetCaption(const std::string& bookBytes);

    // Sound (SoundPlayback.cpp).
    void SoundStartSequence(const std::string& path);
    void SoundStopSequence();
    void PlayChapterSound(const ItemEntry& sound);

    // The chapter tools (ChapterTools.cpp).
    void findbuttonClick();
    void FindDialogFind();
    // The hit that search finds (the next one in the open chapter's bytes), selected.
    void FindIn(const std::function<std::optional<int64_t>()>& search);
    void printbuttonClick();
    // Prints the chapter text that feed gives the printed line rules.
    void PrintText(PrinterTextDevice& device, const std::function<void(PrintLineBuilder&)>& feed);
    void clipbuttonClick();
    void CopySelection();
    void quitbuttonClick();
    void FormClose();
    void CloseFindDialog();

    // The added keys' actions.
    void StepChapter(int step);
    void SetTextSize(int pixels);

    // An error of the kind the toolkit reported in the old reader: the error box, with the
    // program's name as its caption.
    void ShowErrorBox(const std::string& message);

    HINSTANCE instance_;
    HWND window_ = nullptr;

    // Components that are windows, in the design's tab order.
    HWND clipbutton = nullptr;
    HWND quitbutton = nullptr;
    HWND findbutton = nullptr;
    ChapterTextView* textbox = nullptr;  // owned by its window
    HWND okbutton = nullptr;
    HWND printbutton = nullptr;
    HWND chapters = nullptr;

    // Components the window draws: the chapter picture and its frame, the background, the
    // three labels.
    ShownPicture Image;
    Rect imageRect_{};
    bool imageShown_ = false;
    Rect bevelRect_{};
    ShownPicture backimage;
    bool backimageShown_ = false;
    std::wstring titleCaption_, subtitleCaption_;
    std::wstring instructCaption_ = L"Click on any chapter.";
    POINT titleAt_{}, subtitleAt_{}, instructAt_{};
    bool titlesShown_ = false;
    bool instructShown_ = false;
    // Screen readers' objects for the components above, as the Linux reader names them.
    DrawnPart imagePart_, backimagePart_, titlePart_, subtitlePart_, instructPart_;
    std::wstring imageName_ = L"Chapter picture";

    double scale_ = 1.0;
    POINT scroll_{0, 0};
    Rect textRect_ = TextBoxRect(false);  // the text box's place in the design
    int chaptersTop_ = 104, chaptersHeight_ = 153;

    HFONT windowFont_ = nullptr;
    HFONT titleFont_ = nullptr;
    HFONT subtitleFont_ = nullptr;
    HFONT listFont_ = nullptr;
    HFONT textFont_ = nullptr;
    int textSize_ = kDesignedTextSize;  // the text view's character height in pixels
    HBRUSH backBrush_ = nullptr;
    COLORREF backColour_ = 0;
    COLORREF textColour_ = 0;

    MciPlayer player;
    HWND findDialog_ = nullptr;
    FINDREPLACEW findSettings_{};
    wchar_t findText_[256] = {};
    UINT findMessage_ = 0;

    // Reader state.
    std::string BackColourName;
    std::string TextColourName;
    bool AllowCopy = false;
    bool AllowPrint = false;
    bool ShowInstruction = false;
    bool HasBackground = false;
    bool PlayerOpen = false;
    int32_t ChapterStart = 0;
    int32_t ChapterEnd = 0;
    ChapterFind find_;
    ChapterTitles titles_;

    BookSession session_;
    bool bareReader_;
    bool halted_ = false;
    bool closed_ = false;
};

}  // namespace quire
