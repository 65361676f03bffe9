/*
 * Finds which way a UTF-16 paragraph runs by scanning for its first strong code point while
 * skipping spans inside isolates. Each code point's strong class comes from a binary search in a
 * table of runs sorted by start.
 */
#include "tools/TextDirection.h"

#include <algorithm>
#include <iterator>

namespace quire {

namespace {

// An inclusive range first..last whose code points all share one strong direction.
struct StrongRun {
    char32_t first;
    char32_t last;
    bool rightToLeft;
};

constexpr StrongRun kStrongRuns[] = {
#include "tools/StrongDirectionTable.inc"
};

constexpr char32_t kLeftToRightIsolate = 0x2066;
constexpr char32_t kRightToLeftIsolate = 0x2067;
constexpr char32_t kFirstStrongIsolate = 0x2068;
constexpr char32_t kPopDirectionalIsolate = 0x2069;

}  // namespace

TextDirection StrongDirection(char32_t code) {
    // Without this, a code below the first run would make std::prev step before the start of the
    // array.
    if (code < kStrongRuns[0].first) return TextDirection::kNone;
    // upper_bound gives the first run starting after code, so the run before it is the only one
    // that can hold it: with runs starting at 10 and 20, code 15 gets the run at 10, and counts
    // only if that run's last is at least 15.
    const auto* after =
        std::upper_bound(std::begin(kStrongRuns), std::end(kStrongRuns), code,
                         [](char32_t c, const StrongRun& run) { return c < run.first; });
    const StrongRun& run = *std::prev(after);
    if (code > run.last) return TextDirection::kNone;
    return run.rightToLeft ? TextDirection::kRightToLeft : TextDirection::kLeftToRight;
}

TextDirection ParagraphDirection(std::u16string_view text) {
    int isolates = 0;  // open isolates; an unmatched PDI closes none
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // A high surrogate followed by a low one becomes one code point, so 0xD800 then 0xDC00
            // gives 0x10000; a lone surrogate stays as its own unit.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        switch (code) {
            case kLeftToRightIsolate:
            case kRightToLeftIsolate:
            case kFirstStrongIsolate:
                ++isolates;
                continue;
            case kPopDirectionalIsolate:
                // Ignoring an unmatched PDI keeps the count from going negative, so a stray PDI
                // cannot cancel a later isolate.
                if (isolates > 0) --isolates;
                continue;
            default:
                break;
        }
        // Strong characters inside an open isolate do not decide the paragraph's direction.
        if (isolates > 0) continue;
        const TextDirection direction = StrongDirection(code);
        if (direction != TextDirection::kNone) return direction;
    }
    return TextDirection::kNone;
}

}  // namespace quire
