/*
 * Suggests a known word for a mistyped one: EditDistance scores each candidate, ClosestWord keeps
 * the nearest within a limit that grows with the word's length, and DidYouMean turns that into a
 * hint suffix.
 */
#include "quire/text/Suggestion.h"

#include <algorithm>

namespace quire {

namespace {

// Optimal string alignment distance: Levenshtein plus the swap of two neighbours.
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b, so the
    // table holds (a.size()+1) by (b.size()+1) entries.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of two neighbours costs 1, so "ab" against "ba" scores 1 rather than the 2
            // that two substitutions give.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string ClosestWord(std::string_view word, const std::vector<std::string>& candidates) {
    // Command words and keys are short; a long argument is no slip of a known word.
    if (word.size() > 64) return {};
    const size_t allowed = word.size() <= 4 ? 1 : 2;
    std::string best;
    // Starting one past the limit admits only candidates within it, and the strict comparison
    // below keeps the earlier one on a tie; for "hlep" the limit is 1 and "help" scores 1 by a
    // swap.
    size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    std::string best = ClosestWord(word, candidates);
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

}  // namespace quire
