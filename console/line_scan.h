#pragma once
// The scan for the next line-end byte (CR or LF) in the line reader's
// buffer, sixteen bytes a step where the processor allows it.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {

// Index of the first CR (0Dh) or LF (0Ah) in the count bytes, or count.
inline size_t find_line_end_byte(const uint8_t* bytes, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(0x0D);
    const __m128i lf = _mm_set1_epi8(0x0A);
    for (; i + 16 <= count; i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf));
        int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < count; ++i)
        if (bytes[i] == 0x0D || bytes[i] == 0x0A)
            return i;
    return count;
}

} // namespace console
