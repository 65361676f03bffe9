#include "container/LineEndCounter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire {

void LineEndCounter::Count(const char* text, size_t size) {
    if (size == 0) return;
    if (pendingCr_ && text[0] != '\n') ++ends_;  // an LF there is counted below as the pair's end
    pendingCr_ = false;

    // Every LF is a line end; a CR is one unless an LF follows it. A CR in the last byte waits
    // for the next piece.
    size_t i = 0;
#if defined(__SSE2__)
    // A byte lane counts up by at most 1 per step (its byte is an LF or a CR, never both), so
    // the lanes are summed into 64-bit totals every 127 steps, long before one could wrap.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (size - i > 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 127 && size - i > 16; ++step, i += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
            __m128i isLf = _mm_cmpeq_epi8(here, lf);
            __m128i isLoneCr =
                _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(isLf, isLoneCr));  // each true lane is -1
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        ends_ += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; i + 1 < size; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++ends_;
    }
    if (text[size - 1] == '\n') ++ends_;
    pendingCr_ = text[size - 1] == '\r';
}

}  // namespace quire
