#include "container/LineEndCounter.h"

#include "runtime/CpuFeatures.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quire {

namespace {

#if defined(__SSE2__)

// Both vector loops count line ends in text[0, i) for the largest i they reach with a whole
// vector and the byte after it in text, and return that count with *done = i. Every LF is a
// line end; a CR is one unless an LF follows it. A byte lane counts up by at most 1 a step (its
// byte is an LF or a CR, never both), so the lanes are summed into 64-bit totals every 255
// steps, before one could wrap.
int64_t CountSse2(const char* text, size_t size, size_t* done) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    int64_t ends = 0;
    size_t i = 0;
    while (size - i > 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 255 && size - i > 16; ++step, i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
            const __m128i isLf = _mm_cmpeq_epi8(here, lf);
            const __m128i isLoneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(isLf, isLoneCr));  // each true lane is -1
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        ends += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
    *done = i;
    return ends;
}

__attribute__((target("avx2"))) int64_t CountAvx2(const char* text, size_t size, size_t* done) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    int64_t ends = 0;
    size_t i = 0;
    while (size - i > 32) {
        __m256i lanes = _mm256_setzero_si256();
        for (int step = 0; step < 255 && size - i > 32; ++step, i += 32) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            const __m256i after =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 1));
            const __m256i isLf = _mm256_cmpeq_epi8(here, lf);
            const __m256i isLoneCr =
                _mm256_andnot_si256(_mm256_cmpeq_epi8(after, lf), _mm256_cmpeq_epi8(here, cr));
            lanes = _mm256_sub_epi8(lanes, _mm256_or_si256(isLf, isLoneCr));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        ends += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
    }
    *done = i;
    return ends;
}

#endif

}  // namespace

void LineEndCounter::Count(const char* text, size_t size) {
    if (size == 0) return;
    if (pendingCr_ && text[0] != '\n') ++ends_;  // an LF there is counted below as the pair's end
    pendingCr_ = false;

    // A CR in the last byte waits for the next piece.
    size_t i = 0;
#if defined(__SSE2__)
    ends_ += CpuHasAvx2() ? CountAvx2(text, size, &i) : CountSse2(text, size, &i);
#endif
    for (; i + 1 < size; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++ends_;
    }
    if (text[size - 1] == '\n') ++ends_;
    pendingCr_ = text[size - 1] == '\r';
}

}  // namespace quire
