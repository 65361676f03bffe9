#include "container/ChapterSearch.h"

#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire {

namespace {

// The letters A-Z fold to a-z; every other byte, accented letters included, is itself.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = (b >= 'A' && b <= 'Z') ? (unsigned char)(b - 'A' + 'a') : (unsigned char)b;
    }
    return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

// Knuth-Morris-Pratt on folded bytes from `from`: linear in the text whatever its content.
// The fast scan below hands over to it when its candidate checks cost too much.
int64_t FindFoldedLinear(std::string_view text, const std::vector<unsigned char>& pattern,
                         size_t from) {
    const size_t m = pattern.size();
    std::vector<size_t> border(m + 1, 0);  // border[k]: longest proper border of pattern[0, k)
    for (size_t k = 1, b = 0; k < m; ++k) {
        while (b > 0 && pattern[k] != pattern[b]) b = border[b];
        if (pattern[k] == pattern[b]) ++b;
        border[k + 1] = b;
    }
    size_t matched = 0;
    for (size_t i = from; i < text.size(); ++i) {
        unsigned char c = Fold(text[i]);
        while (matched > 0 && c != pattern[matched]) matched = border[matched];
        if (c == pattern[matched]) ++matched;
        if (matched == m) return int64_t(i + 1 - m);
    }
    return -1;
}

}  // namespace

int64_t FindAsciiFold(std::string_view haystack, std::string_view needle, size_t from) {
    const size_t n = haystack.size();
    const size_t m = needle.size();
    if (m == 0 || from > n || n - from < m) return -1;

    std::vector<unsigned char> pattern(m);
    for (size_t k = 0; k < m; ++k) pattern[k] = Fold(needle[k]);
    const char* text = haystack.data();
    const size_t lastStart = n - m;  // the last offset where a hit can begin

    // A candidate is an offset whose first and last bytes match; its middle is checked byte by
    // byte. Should the checks cost more than a few times the bytes scanned (text like "aaaa"
    // against "aaab"), the rest is left to the linear search.
    size_t checkBudget = 4096;
    auto matchesAt = [&](size_t at) {
        for (size_t k = 1; k + 1 < m; ++k) {
            if (Fold(text[at + k]) != pattern[k]) return false;
        }
        return true;
    };

    size_t i = from;
#if defined(__SSE2__)
    // A letter matches both cases: OR-ing 0x20 into a byte maps exactly A-Z and a-z onto a-z
    // and no other byte onto a letter, so (byte | 0x20) == lower is the folded test for it.
    auto isLetter = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
    const __m128i firstOr = _mm_set1_epi8(char(isLetter(pattern[0]) ? 0x20 : 0));
    const __m128i firstValue = _mm_set1_epi8(char(pattern[0]));
    const __m128i lastOr = _mm_set1_epi8(char(isLetter(pattern[m - 1]) ? 0x20 : 0));
    const __m128i lastValue = _mm_set1_epi8(char(pattern[m - 1]));
    while (i <= lastStart && lastStart - i >= 15) {
        // 16 candidate starts i .. i+15; their last bytes lie at i+m-1 .. i+m+14 < n.
        __m128i firstBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        __m128i lastBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firstBytes, firstOr), firstValue),
                                     _mm_cmpeq_epi8(_mm_or_si128(lastBytes, lastOr), lastValue));
        unsigned mask = unsigned(_mm_movemask_epi8(hits));
        while (mask != 0) {
            size_t at = i + size_t(__builtin_ctz(mask));
            if (matchesAt(at)) return int64_t(at);
            if (m > 2) {
                if (checkBudget < m) return FindFoldedLinear(haystack, pattern, at + 1);
                checkBudget -= m;
            }
            mask &= mask - 1;
        }
        i += 16;
        checkBudget += 64;  // four credits per byte scanned
    }
#endif
    for (; i <= lastStart; ++i) {
        if (Fold(text[i]) == pattern[0] && Fold(text[i + m - 1]) == pattern[m - 1] &&
            matchesAt(i)) {
            return int64_t(i);
        }
    }
    return -1;
}

}  // namespace quire
