#pragma once

namespace quire {

// Reading comfort in the chapter view, which leaves the window and its layout as designed: the
// text box's text size and stepping from one chapter to the next.

// The text box's text sizes in pixels, smallest to largest; kDesignedTextSize is the window's
// own and the one Ctrl+0 goes back to.
inline constexpr int kTextSizes[] = {9, 10, 11, 13, 15, 17, 20, 24, 28, 32};
inline constexpr int kDesignedTextSize = 13;

// The next size up (steps > 0) or down (steps < 0) from `current`, by |steps| sizes of
// kTextSizes, held at its ends; a size between two of the table's counts as the one below it.
int SteppedTextSize(int current, int steps);

// The chapter list entry `step` entries away from `current` in a list of `count`, or -1 when
// there is none (before the first, after the last, or no entry selected).
int AdjacentChapter(int current, int step, int count);

}  // namespace quire
