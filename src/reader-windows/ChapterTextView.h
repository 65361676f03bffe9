#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader-windows/ChapterSlice.h"
#include "reader-windows/CharacterWidths.h"
#include "reader-windows/WinApi.h"

namespace quire {

class ChapterTextViewAccessible;

// The read-only chapter text box, drawn by us: the standard multi-line edit control closes its
// dialog on Escape and lays out a long paragraph in seconds. A position is a byte offset of the
// chapter's bytes, always on a character boundary: in a Windows-1252 book one character per
// byte; in a Unicode book (SetUnicode) UTF-8 (CharacterWidths measures both). A paragraph whose
// first strong character is right to left (tools/TextDirection, the Linux reader's rule) is laid
// out right to left by the system's script processor (ShapedLine), each line at the right edge,
// and the arrow keys move the caret the way they point. Lines break at CR LF, a lone CR or a
// lone LF, and wrap at the last blank that fits the width (a word longer than the width is
// cut); only the lines in view are drawn. The selection is drawn only while the view has the
// focus, as the old box's was.
//
// It shows a chapter in one of two ways. Whole (SetText): it holds the chapter's bytes and wraps
// every line in one pass, so its time and memory follow the chapter's size; it is given
// chapters of up to kLargestWholeChapter bytes and kMostWholeLines line breaks, and its scroll
// bar counts screen lines. Paged (ShowPaged): it reads the chapter's range of the book file a
// slice of units at a time (ChapterSlice: the units on screen and about two screens either
// side), so its time and memory follow the view's size, whatever the chapter's; each unit is
// wrapped on its own, so a line longer than a unit (about 4 KiB) breaks early where a unit ends,
// and such a unit's direction is its own first strong character's. Its scroll bar stands for
// byte positions; the keys, the wheel and the bar's arrows move by screen lines and pages.
//
// Keys: arrows, Page Up and Down, Home and End (with Ctrl: the whole text), Shift extends the
// selection, Ctrl+A selects all; Ctrl+C and Ctrl+Insert are told to the parent as a command
// (kCopyKey), which decides whether copying is allowed. Escape and Enter are taken and do
// nothing; Tab is left to the dialog keys.
//
// Screen readers get a text object of the view's own (ChapterTextViewAccessible) whose value is the
// text on screen (shownText); a scroll, a new chapter or a new size is told to them as a change
// of it.
class ChapterTextView {
public:
    static constexpr int kCopyKey = 1;  // the notification code of the copy command
    // The largest chapter shown whole, in bytes and in line breaks; the rest are paged. Whole,
    // the view spends about 20 bytes a line and 3 to 7 a byte (the bytes, their UTF-16 form, a
    // Unicode book's map between them) and wraps the whole chapter when it is chosen: these
    // bounds keep that within about a second (bench/windows-chapters-results.md).
    static constexpr int64_t kLargestWholeChapter = int64_t(4) * 1024 * 1024;
    static constexpr int64_t kMostWholeLines = int64_t(64) * 1024;

    static void Register(HINSTANCE instance);
    // Makes the view as a hidden child of parent with the control id; the window owns it.
    static ChapterTextView* Create(HWND parent, int id, HINSTANCE instance);

    HWND hwnd() const { return window_; }
    void SetFont(HFONT font);
    // How the next chapter's bytes are read: UTF-8, else Windows-1252.
    void SetUnicode(bool unicode) { unicode_ = unicode; }
    // Shows bytes, whole.
    void SetText(std::string_view bytes);
    // Shows bytes [start, start + length) of the book file at path, paged; the view keeps the
    // file open (read only) until the next chapter. False (and nothing shown) when it cannot be
    // opened.
    bool ShowPaged(const std::string& path, int64_t start, int64_t length);
    bool paged() const { return paged_; }
    // The paged chapter, for those who scan it whole on purpose (Find, Print).
    const ChapterUnits& pagedChapter() const { return slice_.chapter(); }
    // The chapter's size in bytes.
    int64_t size() const { return paged_ ? slice_.chapter().size() : int64_t(bytes_.size()); }
    bool empty() const { return size() == 0; }

    bool hasSelection() const { return anchor_ != caret_; }
    // Selects [start, start + length) and scrolls it into view.
    void Select(int64_t start, int64_t length);
    void SelectAll() { Select(0, size()); }
    // The selected bytes as they are in the chapter (line ends included); paged, read from the
    // book file (nothing when the read fails).
    std::string selectedBytes() const;
    int64_t selectionStart() const { return base_ + std::min(anchor_, caret_); }
    int64_t selectionLength() const {
        return std::max(anchor_, caret_) - std::min(anchor_, caret_);
    }
    int64_t caret() const { return base_ + caret_; }
    // Where the top line shown begins, a chapter offset.
    int64_t topOffset() const;
    // The lines wholly in view, from the first to the last, as drawn (UTF-16), with the line
    // ends between them as the book has them; what screen readers read.
    std::wstring shownText() const;
    bool focused() const { return focused_; }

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

    // The width of the character at byte i of bytes_ drawn at x (a tab reaches the next stop);
    // *next gets the byte behind it.
    int Advance(size_t i, int x, size_t* next) const;
    uint32_t UnitOf(int64_t position) const;  // the UTF-16 position in text_
    int64_t PreviousCharacter(int64_t position) const;
    int64_t NextCharacter(int64_t position) const;
    // Decodes bytes_ into text_ (and unitOf_) for drawing.
    void Decode();
    void Wrap();
    // Lays out bytes_[start, end), one paragraph, into lines_.
    void WrapParagraph(size_t start, size_t end, int width);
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
    // Paged: whether a position (of bytes_, so perhaps negative) is held by the slice.
    bool InSlice(int64_t position) const;
    // Paged: holds the units around chapter offset `at`, with at least two screens of lines
    // before its line and three after (or the chapter's start and end); caret and anchor keep
    // their chapter offsets. The top line is the caller's to set.
    void Reslice(int64_t at);
    // Paged: a new slice when the top line has come within a screen of the slice's start or
    // end; the top line stays where it is in the chapter.
    void KeepSliceAround();
    // Paged: the top line moved to the one holding chapter offset `at` (the last screen full).
    void JumpTo(int64_t at);
    void MoveCaret(int64_t position, bool extend);
    void OnKey(WPARAM key);
    void UpdateScrollBar();
    void PlaceCaret();
    // Tells screen readers that shownText changed.
    void ShownChanged() const;
    // The answer to WM_GETOBJECT.
    LRESULT AccessibleObject(WPARAM w, LPARAM l);

    HWND window_;
    HFONT font_ = nullptr;
    // What is laid out: the whole chapter, or the slice's bytes, which begin at chapter offset
    // base_. Positions below (lines, caret, anchor) are offsets of bytes_; paged, the caret and
    // the anchor may lie outside them.
    std::string bytes_;
    int64_t base_ = 0;
    std::wstring text_;
    std::vector<Line> lines_;
    bool unicode_ = false;
    bool paged_ = false;
    ChapterSlice slice_;
    int scrollShift_ = 0;           // paged: scroll bar value = chapter offset >> scrollShift_
    std::vector<uint32_t> unitOf_;  // a Unicode book's byte offsets to text_ positions
    CharacterWidths widths_;
    int wrappedWidth_ = -1;
    int64_t top_ = 0;  // the first line shown
    int64_t anchor_ = 0;
    int64_t caret_ = 0;
    bool focused_ = false;
    bool dragging_ = false;
    ChapterTextViewAccessible* accessible_ = nullptr;  // made when a screen reader first asks
};

}  // namespace quire
