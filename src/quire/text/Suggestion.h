#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quire {

// The candidate a mistyped word most likely meant, for "did you mean" hints: the nearest by
// edit distance (insertions, deletions, substitutions and swaps of neighbours each cost 1),
// if it is near enough to be a typing slip: 1 edit for words up to 4 characters, 2 beyond.
// Empty when none is. Ties go to the earlier candidate.
std::string ClosestWord(std::string_view word, const std::vector<std::string>& candidates);

// " (did you mean 'X'?)" for ClosestWord's answer, or "" when there is none.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace quire
