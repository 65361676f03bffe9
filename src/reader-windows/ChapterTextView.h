#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader-windows/WinApi.h"

namespace quire {

// The read-only chapter text box, drawn by us: the standard multi-line edit control closes its
// dialog on Escape and lays out a long paragraph in seconds. A position is a byte offset of the
// chapter's bytes, always on a character boundary: in a Windows-1252 book one character per
// byte, measured from a table of the font's 256 widths; in a Unicode book (SetUnicode) UTF-8,
// each character measured by the font on its UTF-16 units (a surrogate pair together) once and
// remembered. A paragraph whose first strong character is right to left (tools/TextDirection,
// the Linux reader's rule) is laid out right to left by the system's script processor
// (ShapedLine), each line at the right edge, and the arrow keys move the caret the way they
// point. Lines break at CR LF, a lone CR or a lone LF, and wrap at the last blank that fits the
// width (a word longer than the width is cut), in one pass over a chapter of megabytes; only the
// lines in view are drawn. The selection is drawn only while the view has the focus, as the old
// box's was. It is given chapters of up to kLargestWindowsShownChapter bytes
// (container/ShownChapterSize.h), as its time and memory follow the chapter's size.
//
// Keys: arrows, Page Up and Down, Home and End (with Ctrl: the whole text), Shift extends the
// selection, Ctrl+A selects all; Ctrl+C and Ctrl+Insert are told to the parent as a command
// (kCopyKey), which decides whether copying is allowed. Escape and Enter are taken and do
// nothing; Tab is left to the dialog keys.
class ChapterTextView {
public:
    static constexpr int kCopyKey = 1;  // the notification code of the copy command

    static void Register(HINSTANCE instance);
    // Makes the view as a hidden child of parent with the control id; the window owns it.
    static ChapterTextView* Create(HWND parent, int id, HINSTANCE instance);

    HWND hwnd() const { return window_; }
    void SetFont(HFONT font);
    void SetUnicode(bool unicode) { unicode_ = unicode; }
    void SetText(std::string_view bytes);
    bool empty() const { return bytes_.empty(); }

    bool hasSelection() const { return anchor_ != caret_; }
    // Selects [start, start + length) and scrolls it into view.
    void Select(int64_t start, int64_t length);
    void SelectAll() { Select(0, int64_t(bytes_.size())); }
    // The selected bytes as they are in the chapter (line ends included).
    std::string_view selectedBytes() const;
    int64_t selectionStart() const { return std::min(anchor_, caret_); }

private:
    struct Line {
        uint32_t start;    // first character
        uint32_t length;   // characters drawn, the line end left out
        bool rightToLeft;  // its paragraph's direction
    };

    explicit ChapterTextView(HWND window) : window_(window) {}
    ~ChapterTextView();
    ChapterTextView(const ChapterTextView&) = delete;
    ChapterTextView& operator=(const ChapterTextView&) = delete;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);

    void Measure();
    // The width of the character at byte i drawn at x (a tab reaches the next stop); *next gets
    // the byte behind it.
    int Advance(size_t i, int x, size_t* next) const;
    int CharacterWidth(char32_t code) const;  // a Unicode book's, by the font
    uint32_t UnitOf(int64_t position) const;  // the UTF-16 position in text_
    int64_t PreviousCharacter(int64_t position) const;
    int64_t NextCharacter(int64_t position) const;
    void Wrap();
    int TextWidth() const;
    int VisibleLines() const;
    size_t LineOf(int64_t position) const;
    // A line's UTF-16 units, and the byte position of one of them (0 to their count).
    std::wstring_view UnitsOf(const Line& line) const;
    int64_t PositionOfUnit(const Line& line, size_t unit) const;
    // x of a position's caret in its line, from the text's left edge.
    int XOf(const Line& line, int64_t position) const;
    int64_t PositionAt(int x, int y) const;           // client coordinates
    int64_t PositionInRow(int64_t row, int x) const;  // x from the text's left edge
    void Paint(HDC dc, const RECT& area);
    void PaintRightToLeft(HDC dc, const Line& line, int y, int64_t selStart, int64_t selEnd);
    void ScrollTo(int64_t topLine);
    void ScrollIntoView(int64_t position);
    void MoveCaret(int64_t position, bool extend);
    void OnKey(WPARAM key);
    void UpdateScrollBar();
    void PlaceCaret();

    HWND window_;
    HFONT font_ = nullptr;
    std::string bytes_;
    std::wstring text_;
    std::vector<Line> lines_;
    std::array<int, 256> widths_{};
    bool unicode_ = false;
    std::vector<uint32_t> unitOf_;        // a Unicode book's byte offsets to text_ positions
    mutable std::vector<int> bmpWidths_;  // by code point, -1 until measured
    mutable std::vector<std::pair<char32_t, int>> astralWidths_;
    HDC measureDc_ = nullptr;  // ours, with font_ selected
    int lineHeight_ = 16;
    int tabWidth_ = 64;
    int wrappedWidth_ = -1;
    int64_t top_ = 0;  // the first line shown
    int64_t anchor_ = 0;
    int64_t caret_ = 0;
    bool focused_ = false;
    bool dragging_ = false;
};

}  // namespace quire
