#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire {

// The line rules of every text the reader reads, in one place for the text file and the tool's
// contents reader: a line ends at CR, an LF right behind the CR belongs to that line end, a
// lone LF is an ordinary character, and a Ctrl-Z ends the text. Both read through a window of
// bytes; these find the stops in one window with one memchr each.

inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr char kCtrlZ = 0x1A;

// Index of the window's first Ctrl-Z, or size when it has none: where its text ends.
inline std::size_t FindTextEnd(const char* window, std::size_t size) {
    const void* ctrlZ = std::memchr(window, kCtrlZ, size);
    return ctrlZ ? std::size_t(static_cast<const char*>(ctrlZ) - window) : size;
}

// Index of the first CR in window[from, textEnd), or textEnd when the line goes on past it.
inline std::size_t FindLineEnd(const char* window, std::size_t from, std::size_t textEnd) {
    if (from >= textEnd) return textEnd;
    const void* cr = std::memchr(window + from, kCarriageReturn, textEnd - from);
    return cr ? std::size_t(static_cast<const char*>(cr) - window) : textEnd;
}

// The number of set bits in the low sixteen bits of mask, without the library call that
// std::popcount becomes where the processor's own count instruction is not assumed.
inline int CountBits16(unsigned mask) {
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return int((mask + (mask >> 8)) & 0x1Fu);
}

// Index of the n-th CR (n >= 1) in window[from, textEnd), or textEnd when there are fewer;
// *found is how many CRs were counted (n when the n-th is there). An LF never is a CR, so the
// n-th CR is where skipping n lines ends, whatever LFs follow the CRs before it. Eight bytes
// are tested at a time: the lines of a contents block are a few bytes long, and one memchr
// per line costs more in calls than in bytes. Where the processor compares sixteen bytes in
// one instruction, sixteen are, and the last few words go eight at a time.
inline std::size_t FindNthLineEnd(const char* window, std::size_t from, std::size_t textEnd, int n,
                                  int* found) {
    int seen = 0;
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i crs16 = _mm_set1_epi8(kCarriageReturn);
    for (; i + 16 <= textEnd; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + i));
        // Bit k is set when byte k of the sixteen is a CR.
        unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs16)));
        const int here = CountBits16(crs);
        if (seen + here < n) {
            seen += here;
            continue;
        }
        for (; seen + 1 < n; ++seen) crs &= crs - 1;  // the earlier CRs of these sixteen
        *found = n;
        return i + std::size_t(std::countr_zero(crs));
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kEach = 0x0101010101010101ULL;
        constexpr uint64_t kLow7 = 0x7F * kEach;
        constexpr uint64_t kHigh = 0x80 * kEach;
        for (; i + 8 <= textEnd; i += 8) {
            uint64_t word;
            std::memcpy(&word, window + i, 8);
            const uint64_t x = word ^ (uint64_t(uint8_t(kCarriageReturn)) * kEach);
            // The high bit of each byte of x that is zero, that is of each CR: adding 0x7F to
            // the low seven bits carries into the high bit exactly when they are not all zero,
            // and never into the next byte.
            uint64_t crs = ~(((x & kLow7) + kLow7) | x) & kHigh;
            // One bit per byte at most, so the bytes' sum lands in the top byte of a product.
            const int here = int(((crs >> 7) * kEach) >> 56);
            if (seen + here < n) {
                seen += here;
                continue;
            }
            for (; seen + 1 < n; ++seen) crs &= crs - 1;  // the earlier CRs of this word
            *found = n;
            return i + std::size_t(std::countr_zero(crs)) / 8;
        }
    }
    for (; i < textEnd; ++i) {
        if (window[i] != kCarriageReturn) continue;
        if (++seen == n) {
            *found = n;
            return i;
        }
    }
    *found = seen;
    return textEnd;
}

}  // namespace quire
