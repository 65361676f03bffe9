#include "tools/ReadingComfort.h"

#include <algorithm>
#include <iterator>

namespace quire {

int SteppedTextSize(int current, int steps) {
    const int last = int(std::size(kTextSizes)) - 1;
    // The largest size of the table not above `current` (the smallest for anything below it).
    int at = 0;
    while (at < last && kTextSizes[at + 1] <= current) ++at;
    return kTextSizes[std::clamp(at + steps, 0, last)];
}

int AdjacentChapter(int current, int step, int count) {
    if (current < 0 || current >= count) return -1;
    const long next = long(current) + step;
    return next >= 0 && next < count ? int(next) : -1;
}

}  // namespace quire
