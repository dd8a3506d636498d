#include "commentscan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace psdriver {

namespace {

constexpr char kLineEnd = '\n';
constexpr char kPercent = '%';

#if defined(__SSE2__)
// Sixteen places at once: bit i is set when p[i-1] ends a line and p[i], p[i+1] are '%'.
int CommentMask(const char* p)
{
    const auto load = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    const __m128i lineEnd = _mm_cmpeq_epi8(load(p - 1), _mm_set1_epi8(kLineEnd));
    const __m128i first = _mm_cmpeq_epi8(load(p), _mm_set1_epi8(kPercent));
    const __m128i second = _mm_cmpeq_epi8(load(p + 1), _mm_set1_epi8(kPercent));
    return _mm_movemask_epi8(_mm_and_si128(lineEnd, _mm_and_si128(first, second)));
}
#endif

}  // namespace

const char* FindCommentLine(const char* begin, const char* end)
{
    const char* p = begin + 1;
#if defined(__SSE2__)
    // Page bodies are mostly drawing: a comment line is rare, and most lines are passed over
    // sixteen bytes at a time, whatever they begin with.
    for (; p + 17 <= end; p += 16) {
        if (const int mask = CommentMask(p)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p + 1 < end; ++p) {
        if (p[-1] == kLineEnd && p[0] == kPercent && p[1] == kPercent) return p;
    }
    return nullptr;
}

}  // namespace psdriver
