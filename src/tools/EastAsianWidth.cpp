/*
 * Answers whether a code point is wide by binary search over runs of inclusive first and last code
 * points, assumed in ascending order of first.
 */
#include "tools/EastAsianWidth.h"

#include <algorithm>
#include <iterator>

namespace quire {

namespace {

struct WideRun {
    char32_t first;
    char32_t last;
};

constexpr WideRun kWideRuns[] = {
#include "tools/EastAsianWidthTable.inc"
};

}  // namespace

bool IsEastAsianWide(char32_t code) {
    if (code < kWideRuns[0].first) return false;  // every Latin, Greek, Cyrillic, Arabic letter
    const auto* after =
        std::upper_bound(std::begin(kWideRuns), std::end(kWideRuns), code,
                         [](char32_t c, const WideRun& run) { return c < run.first; });
    // upper_bound finds the first run starting after code, so only the run before it can hold
    // code; the early return ensures that run exists.
    return code <= std::prev(after)->last;
}

}  // namespace quire
