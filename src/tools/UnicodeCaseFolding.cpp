#include "tools/UnicodeCaseFolding.h"

#include <algorithm>
#include <vector>

#include "runtime/Utf8.h"

namespace quire {

namespace {

struct FoldRun {
    char32_t first;
    char32_t last;
    int step;  // 0: first alone; 1 or 2: every step-th code point from first to last
    int delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "tools/UnicodeCaseFoldingTable.inc"
};

// What a byte that begins no sequence folds to: no code point, so it equals nothing.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The folded character at text[at] and its length in bytes (1 for a stray byte).
char32_t FoldedAt(std::string_view text, size_t at, size_t* length) {
    char32_t code = 0;
    const int decoded = DecodeUtf8At(text, at, &code);
    if (decoded == 0) {
        *length = 1;
        return kNoCharacter;
    }
    *length = size_t(decoded);
    return SimpleCaseFold(code);
}

}  // namespace

char32_t SimpleCaseFold(char32_t code) {
    if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 32 : code;
    const auto* run = std::lower_bound(std::begin(kFoldRuns), std::end(kFoldRuns), code,
                                       [](const FoldRun& r, char32_t c) { return r.last < c; });
    if (run == std::end(kFoldRuns) || code < run->first) return code;
    if (run->step == 2 && (code - run->first) % 2 != 0) return code;
    return char32_t(int64_t(code) + run->delta);
}

int64_t FindFoldedUtf8(std::string_view text, std::string_view needle, size_t from,
                       int64_t* length) {
    std::vector<char32_t> pattern;
    for (size_t at = 0, step = 0; at < needle.size(); at += step) {
        const char32_t folded = FoldedAt(needle, at, &step);
        if (folded == kNoCharacter) return -1;
        pattern.push_back(folded);
    }
    if (pattern.empty()) return -1;
    // Candidates are character starts only; a cheap test of the first character rules out
    // most of them before the rest is decoded.
    for (size_t start = from, step = 0; start < text.size(); start += step) {
        if (FoldedAt(text, start, &step) != pattern[0]) continue;
        size_t at = start + step;
        size_t k = 1;
        for (size_t next = 0; k < pattern.size() && at < text.size(); ++k, at += next) {
            if (FoldedAt(text, at, &next) != pattern[k]) break;
        }
        if (k == pattern.size()) {
            *length = int64_t(at - start);
            return int64_t(start);
        }
    }
    return -1;
}

}  // namespace quire
