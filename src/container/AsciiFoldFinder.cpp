#include "container/AsciiFoldFinder.h"

#include <array>
#include <string>

#include "runtime/CpuFeatures.h"

#if defined(__SSE2__)
#include <immintrin.h>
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

bool IsLowerLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

// How common a folded byte is in prose, higher for more common: the bytes of kByFrequency in
// falling order of their share of English text, every other byte (accented letters, controls,
// rarer signs) 0. Only the order matters: it picks the needle's bytes that rule out the most
// candidate starts.
constexpr std::string_view kByFrequency = " etaoinshrdlcumwfgypb,.vk\r\n'\"-jxqz0123456789;:!?()";

constexpr std::array<unsigned char, 256> MakeCommonness() {
    std::array<unsigned char, 256> table{};
    for (size_t k = 0; k < kByFrequency.size(); ++k) {
        table[static_cast<unsigned char>(kByFrequency[k])] =
            (unsigned char)(kByFrequency.size() - k);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kCommonness = MakeCommonness();

// A candidate's full check costs about as many units as the needle is long; scanning earns
// kCreditPerByte units a byte. Where text like "aaaa" against "aaab" makes the checks cost more
// than that, the rest of the search goes to the linear fallback.
constexpr size_t kStartBudget = 4096;
constexpr size_t kCreditPerByte = 4;

constexpr size_t kWidest = 32;  // bytes in the widest vector used

}  // namespace

AsciiFoldFinder::AsciiFoldFinder(std::string_view needle)
    : size_(needle.size()), pattern_(needle.size() + kWidest), letters_(needle.size() + kWidest) {
    const size_t m = size_;
    for (size_t k = 0; k < m; ++k) {
        pattern_[k] = Fold(needle[k]);
        letters_[k] = IsLowerLetter(pattern_[k]) ? 0x20 : 0;
    }
    border_.assign(m + 1, 0);
    for (size_t k = 1, b = 0; k < m; ++k) {
        while (b > 0 && pattern_[k] != pattern_[b]) b = border_[b];
        if (pattern_[k] == pattern_[b]) ++b;
        border_[k + 1] = b;
    }
    if (m == 0) return;
    // The rarest byte, then the rarest other byte value; with every byte the same, the byte
    // farthest from the first, so that a run of it in the text passes both tests less often.
    for (size_t k = 1; k < m; ++k) {
        if (kCommonness[pattern_[k]] < kCommonness[pattern_[rare_]]) rare_ = k;
    }
    other_ = rare_ == 0 ? m - 1 : 0;
    bool otherDiffers = pattern_[other_] != pattern_[rare_];
    for (size_t k = 0; k < m; ++k) {
        if (pattern_[k] == pattern_[rare_]) continue;
        if (!otherDiffers || kCommonness[pattern_[k]] < kCommonness[pattern_[other_]]) {
            other_ = k;
            otherDiffers = true;
        }
    }
}

bool AsciiFoldFinder::MatchesAt(const char* at) const {
    for (size_t k = 0; k < size_; ++k) {
        if (Fold(at[k]) != pattern_[k]) return false;
    }
    return true;
}

int64_t AsciiFoldFinder::FindLinear(std::string_view text, size_t from) const {
    const size_t m = size_;
    size_t matched = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const unsigned char c = Fold(text[i]);
        while (matched > 0 && c != pattern_[matched]) matched = border_[matched];
        if (c == pattern_[matched]) ++matched;
        if (matched == m) return int64_t(i + 1 - m);
    }
    return -1;
}

int64_t AsciiFoldFinder::Find(std::string_view haystack, size_t from) const {
    const size_t n = haystack.size();
    const size_t m = size_;
    if (m == 0 || from > n || n - from < m) return -1;
    size_t next = from;
#if defined(__SSE2__)
    const int64_t hit =
        CpuHasAvx2() ? ScanAvx2(haystack, from, &next) : ScanSse2(haystack, from, &next);
    if (hit >= 0 || next > n - m) return hit;
#endif
    // The starts no vector scan covered: fewer than a vector's width of them, or every one
    // where the build has no vector unit (the budget keeps that linear too).
    const char* text = haystack.data();
    const unsigned char rare = pattern_[rare_];
    size_t budget = kStartBudget;
    for (size_t i = next; i <= n - m; ++i) {
        budget += kCreditPerByte;
        if (Fold(text[i + rare_]) != rare) continue;
        if (MatchesAt(text + i)) return int64_t(i);
        if (budget < m) return FindLinear(haystack, i + 1);
        budget -= m;
    }
    return -1;
}

#if defined(__SSE2__)

namespace {

// 0xFF in each lane whose byte at `at` equals value once orMask is OR-ed into it.
__attribute__((target("avx2"))) inline __m256i FoldedEqual(const char* at, __m256i orMask,
                                                           __m256i value) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, orMask), value);
}

}  // namespace

// The needle's bytes a vector at a time against the text's, folded as the scans below fold;
// the last, partial vector is read from the text only where it holds that many bytes.
bool AsciiFoldFinder::MatchesAtSse2(const char* at, size_t room) const {
    size_t k = 0;
    for (; k < size_ && room - k >= 16; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k));
        const __m128i letters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&letters_[k]));
        const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&pattern_[k]));
        const unsigned equal =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, letters), pattern)));
        const unsigned wanted = size_ - k >= 16 ? 0xFFFFu : (1u << (size_ - k)) - 1;
        if ((equal & wanted) != wanted) return false;
    }
    for (; k < size_; ++k) {
        if (Fold(at[k]) != pattern_[k]) return false;
    }
    return true;
}

__attribute__((target("avx2"))) bool AsciiFoldFinder::MatchesAtAvx2(const char* at,
                                                                    size_t room) const {
    size_t k = 0;
    for (; k < size_ && room - k >= 32; k += 32) {
        const __m256i letters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&letters_[k]));
        const __m256i pattern = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pattern_[k]));
        const unsigned equal =
            unsigned(_mm256_movemask_epi8(FoldedEqual(at + k, letters, pattern)));
        const unsigned wanted = size_ - k >= 32 ? 0xFFFFFFFFu : (1u << (size_ - k)) - 1;
        if ((equal & wanted) != wanted) return false;
    }
    for (; k < size_; ++k) {
        if (Fold(at[k]) != pattern_[k]) return false;
    }
    return true;
}

// Both scans test the two chosen bytes at every start of a vector's width: OR-ing 0x20 into a
// byte maps exactly A-Z and a-z onto a-z and no other byte onto a letter, so for a letter
// (byte | 0x20) == letter is the folded test, and for any other byte plain equality is.
int64_t AsciiFoldFinder::ScanSse2(std::string_view haystack, size_t from, size_t* next) const {
    const size_t n = haystack.size();
    const size_t m = size_;
    const char* text = haystack.data();
    const __m128i rareOr = _mm_set1_epi8(char(IsLowerLetter(pattern_[rare_]) ? 0x20 : 0));
    const __m128i rareValue = _mm_set1_epi8(char(pattern_[rare_]));
    const __m128i otherOr = _mm_set1_epi8(char(IsLowerLetter(pattern_[other_]) ? 0x20 : 0));
    const __m128i otherValue = _mm_set1_epi8(char(pattern_[other_]));
    size_t budget = kStartBudget;
    size_t i = from;
    // Starts i .. i+15 read bytes up to i+15+m-1, which must lie before n.
    for (; n - i >= m + 15; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + rare_));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + other_));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, rareOr), rareValue),
                                           _mm_cmpeq_epi8(_mm_or_si128(b, otherOr), otherValue));
        budget += 16 * kCreditPerByte;
        for (unsigned mask = unsigned(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
            const size_t at = i + size_t(__builtin_ctz(mask));
            if (MatchesAtSse2(text + at, n - at)) return int64_t(at);
            if (budget < m) {
                *next = n;
                return FindLinear(haystack, at + 1);
            }
            budget -= m;
        }
    }
    *next = i;
    return -1;
}

__attribute__((target("avx2"))) int64_t AsciiFoldFinder::ScanAvx2(std::string_view haystack,
                                                                  size_t from, size_t* next) const {
    const size_t n = haystack.size();
    const size_t m = size_;
    const char* text = haystack.data();
    const __m256i rareOr = _mm256_set1_epi8(char(IsLowerLetter(pattern_[rare_]) ? 0x20 : 0));
    const __m256i rareValue = _mm256_set1_epi8(char(pattern_[rare_]));
    const __m256i otherOr = _mm256_set1_epi8(char(IsLowerLetter(pattern_[other_]) ? 0x20 : 0));
    const __m256i otherValue = _mm256_set1_epi8(char(pattern_[other_]));
    auto candidates = [&](size_t at) __attribute__((target("avx2"))) {
        return _mm256_and_si256(FoldedEqual(text + at + rare_, rareOr, rareValue),
                                FoldedEqual(text + at + other_, otherOr, otherValue));
    };
    size_t budget = kStartBudget;
    size_t i = from;
    // Starts i .. i+31 read bytes up to i+31+m-1, which must lie before n. Two vectors a
    // step, tested together: in prose most steps hold no candidate at all.
    while (n - i >= m + 31) {
        const __m256i first = candidates(i);
        if (n - i >= m + 63) {
            const __m256i second = candidates(i + 32);
            if (_mm256_testz_si256(_mm256_or_si256(first, second),
                                   _mm256_or_si256(first, second))) {
                i += 64;
                budget += 64 * kCreditPerByte;
                continue;
            }
        }
        budget += 32 * kCreditPerByte;
        for (unsigned mask = unsigned(_mm256_movemask_epi8(first)); mask != 0; mask &= mask - 1) {
            const size_t at = i + size_t(__builtin_ctz(mask));
            if (MatchesAtAvx2(text + at, n - at)) return int64_t(at);
            if (budget < m) {
                *next = n;
                return FindLinear(haystack, at + 1);
            }
            budget -= m;
        }
        i += 32;
    }
    *next = i;
    return -1;
}

#endif

}  // namespace quire
