/*
 * Turns colour pairs and picture sizes into one-sentence readability warnings, which are empty
 * when there is nothing worth saying. Contrast comes from each colour's relative luminance, which
 * first linearises every 0–255 channel. Picture advice compares a picture's size with the room the
 * window gives it. It warns when a bitmap is more than twice as wide as it is shown, or when a
 * chapter picture is cut at the window's sides.
 */
#include "quire/inspect/ReadabilityAdvice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "container/ColourNames.h"
#include "container/PictureRoom.h"

namespace quire {

namespace {

// A picture is "far" larger than its room when it is more than this many times as wide: the
// reader then drops more than every other row and column, and fine lines and letters break.
constexpr int kShrinkWarnedAbove = 2;

// Maps a channel back to linear light: a straight segment for the darkest values, a power curve
// above them.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(uint32_t colour) {
    return 0.2126 * Linear(ColourRed(colour)) + 0.7152 * Linear(ColourGreen(colour)) +
           0.0722 * Linear(ColourBlue(colour));
}

// "2.9:1": cut, not rounded, to one decimal, so that a ratio just under a limit never reads
// as the limit itself.
std::string RatioText(double ratio) {
    char text[32];
    // A ratio of 2.96 becomes floor(29.6) / 10 = 2.9 and is printed "2.9:1".
    std::snprintf(text, sizeof text, "%.1f:1", std::floor(ratio * 10) / 10);
    return text;
}

std::string Size(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string Shrunk(int width, int height, int roomWidth, int roomHeight, const std::string& room) {
    return "is " + Size(width, height) + " pixels, shown " + Size(roomWidth, roomHeight) + " " +
           room + "; the reader shrinks it by dropping whole rows and columns, so fine detail " +
           "breaks up: a picture of about " + Size(roomWidth, roomHeight) +
           " shows better and makes a smaller book";
}

}  // namespace

double ContrastRatio(uint32_t first, uint32_t second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The 0.05 keeps black from dividing by zero: white on black gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double NeededContrast(bool instructionShown) { return instructionShown ? 4.5 : 3.0; }

std::string ColourContrastWarning(const std::string& windowColour, const std::string& textColour,
                                  bool instructionShown, bool hasBackground) {
    const std::optional<uint32_t> window = LookUpColour(windowColour);
    const std::optional<uint32_t> text = LookUpColour(textColour);
    // An unknown colour name is a problem reported elsewhere, and a background picture hides the
    // window colour, so neither case gets a contrast warning.
    if (!window || !text || hasBackground) return {};
    const double ratio = ContrastRatio(*window, *text);
    const double needed = NeededContrast(instructionShown);
    if (ratio >= needed) return {};
    return "the text colour \"" + textColour + "\" on the window colour \"" + windowColour +
           "\" has a contrast of " + RatioText(ratio) + ", less than the " + RatioText(needed) +
           (instructionShown ? " the instruction line's small letters need"
                             : " the title and subtitle need") +
           " to be read easily";
}

std::string PictureRoomWarning(JudgedRole role, bool metafile, int32_t width, int32_t height) {
    // A zero or negative size is not judged.
    if (width <= 0 || height <= 0) return {};
    if (role == JudgedRole::kBackground) {
        // A metafile scales to its room, so only a bitmap more than twice the window's width is
        // warned of.
        if (metafile || width <= kShrinkWarnedAbove * kClientWidth) return {};
        return Shrunk(width, height, kClientWidth, kClientHeight, "as the window's background");
    }
    if (role != JudgedRole::kChapterPicture) return {};
    // A size that ChapterPictureWidth gives no width for counts as shown 0 pixels wide.
    const int shown = ChapterPictureWidth(width, height).value_or(0);
    if (shown <= 0) {
        return "is " + Size(width, height) +
               " pixels, so much taller than wide that the reader shows nothing of it";
    }
    if (shown > kClientWidth) {
        return "is shown " + Size(shown, kPictureHeight) + " pixels, wider than the window (" +
               std::to_string(kClientWidth) + "): its sides are cut off";
    }
    // For a picture shown 200 pixels wide, a bitmap 401 pixels wide is warned of and one 400
    // pixels wide is not.
    if (metafile || width <= kShrinkWarnedAbove * shown) return {};
    return Shrunk(width, height, shown, kPictureHeight, "above the chapter text");
}

std::string ChapterTitleWarning(const std::string& title) {
    // Only spaces and tabs, or nothing at all, count as blank.
    if (title.find_first_not_of(" \t") != std::string::npos) return {};
    return "the title is empty: the chapter list shows a blank line for it";
}

}  // namespace quire
