#include "tools/UnicodeCaseFolding.h"

#include <algorithm>
#include <cstring>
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

namespace {

// A character whose folding is the pattern's first: its UTF-8 and where it next occurs.
struct FirstCharacter {
    char bytes[4] = {};
    size_t length = 0;
    size_t next = 0;
};

// Every code point that folds to `folded` (itself included), as UTF-8.
std::vector<FirstCharacter> Unfold(char32_t folded) {
    std::vector<char32_t> codes;
    if (SimpleCaseFold(folded) == folded) codes.push_back(folded);
    for (const FoldRun& run : kFoldRuns) {
        const char32_t code = char32_t(int64_t(folded) - run.delta);
        if (code < run.first || code > run.last) continue;
        if (run.step == 2 && (code - run.first) % 2 != 0) continue;
        codes.push_back(code);
    }
    std::vector<FirstCharacter> firsts(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        firsts[i].length = size_t(EncodeUtf8(codes[i], firsts[i].bytes));
    return firsts;
}

// The first occurrence at or after `from` of the character's bytes. Such bytes always begin a
// character: their first is never a continuation byte, which alone a sequence takes in. The
// search runs on the last byte, the rarest in most scripts (the first of a Cyrillic or Greek
// letter is shared by half its alphabet).
size_t NextOccurrence(std::string_view text, const FirstCharacter& first, size_t from) {
    const char last = first.bytes[first.length - 1];
    for (size_t at = from + first.length - 1; at < text.size();) {
        const void* found = std::memchr(text.data() + at, last, text.size() - at);
        if (found == nullptr) break;
        const size_t end = size_t(static_cast<const char*>(found) - text.data());
        const size_t start = end + 1 - first.length;
        if (std::memcmp(text.data() + start, first.bytes, first.length) == 0) return start;
        at = end + 1;
    }
    return std::string_view::npos;
}

}  // namespace

int64_t FindFoldedUtf8(std::string_view text, std::string_view needle, size_t from,
                       int64_t* length) {
    std::vector<char32_t> pattern;
    for (size_t at = 0, step = 0; at < needle.size(); at += step) {
        const char32_t folded = FoldedAt(needle, at, &step);
        if (folded == kNoCharacter) return -1;
        pattern.push_back(folded);
    }
    if (pattern.empty() || from > text.size()) return -1;
    // Candidates are the places where a character folding to the pattern's first occurs; the
    // rest of the pattern is compared character by character behind it.
    std::vector<FirstCharacter> firsts = Unfold(pattern[0]);
    for (FirstCharacter& first : firsts) first.next = NextOccurrence(text, first, from);
    for (;;) {
        FirstCharacter* first = &firsts[0];
        for (FirstCharacter& other : firsts)
            if (other.next < first->next) first = &other;
        const size_t start = first->next;
        if (start == std::string_view::npos) return -1;
        size_t at = start + first->length;
        size_t k = 1;
        for (size_t next = 0; k < pattern.size() && at < text.size(); ++k, at += next) {
            if (FoldedAt(text, at, &next) != pattern[k]) break;
        }
        if (k == pattern.size()) {
            *length = int64_t(at - start);
            return int64_t(start);
        }
        first->next = NextOccurrence(text, *first, start + 1);
    }
}

}  // namespace quire
