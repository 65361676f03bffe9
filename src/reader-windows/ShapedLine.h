#pragma once

#include <cstddef>
#include <string_view>

#include "reader-windows/WinApi.h"
// After windows.h, which it needs.
#include <usp10.h>

namespace quire {

// One line of a right-to-left paragraph as the system's script processor (Uniscribe, usp10.dll,
// in every Windows since 2000) lays it out: runs ordered right to left as the paragraph reads,
// Arabic letters joined, a left-to-right run (a Latin word, digits) kept in its own order, and
// a font that has the script's letters found where the dc's font lacks them. Positions are
// UTF-16 units of the line, 0 to its length; x is in device pixels from the line's left edge.
// Made for one paint or one hit-test, on a dc with the text font selected.
class ShapedLine {
public:
    // tabWidth: the distance between tab stops, in device pixels.
    ShapedLine(HDC dc, std::wstring_view units, int tabWidth);
    ~ShapedLine();
    ShapedLine(const ShapedLine&) = delete;
    ShapedLine& operator=(const ShapedLine&) = delete;

    int width() const { return width_; }
    // Where the caret stands before unit `unit` (the line's length: after its last character,
    // which is at its left end).
    int CaretX(size_t unit) const;
    // The position whose caret is nearest x.
    size_t UnitAt(int x) const;
    // Draws the line with its left edge at x, clipped to clip, units [selectionStart,
    // selectionEnd) in the selection's colours; the dc's colours for the rest.
    // Draws on the dc the line was made on.
    void Draw(int x, int y, const RECT& clip, size_t selectionStart, size_t selectionEnd) const;

private:
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
    size_t size_ = 0;
    int width_ = 0;
};

}  // namespace quire
