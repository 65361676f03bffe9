/*
 * Counts problems per kind in a small list searched linearly. Admit decides each problem as it
 * comes, and Summary reports the counts that were held back.
 */
#include "quire/inspect/RepeatedProblemLimit.h"

#include <algorithm>

namespace quire {

bool RepeatedProblemLimit::Admit(const std::string& kind) {
    auto found =
        std::find_if(kinds_.begin(), kinds_.end(), [&](const Kind& k) { return k.name == kind; });
    if (found == kinds_.end()) {
        kinds_.push_back(Kind{kind});
        found = kinds_.end() - 1;
    }
    if (found->shown < kShownPerKind) {
        ++found->shown;
        return true;
    }
    // Indexes rather than iterators, because push_back may move kinds_. With 103 problems of one
    // kind, 100 are shown and held ends at 3.
    if (found->held++ == 0) full_.push_back(size_t(found - kinds_.begin()));
    return false;
}

std::vector<std::string> RepeatedProblemLimit::Summary() const {
    std::vector<std::string> lines;
    for (size_t index : full_) {
        const Kind& kind = kinds_[index];
        lines.push_back("... and " + std::to_string(kind.held) + " more such problem" +
                        (kind.held == 1 ? "" : "s") + " (" + kind.name + ")");
    }
    return lines;
}

}  // namespace quire
