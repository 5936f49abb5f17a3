#pragma once
// The scans for line-end bytes (CR or LF) in the line reader's buffer,
// many bytes a step where the processor allows it.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {

#if defined(__SSE2__)
// One bit a byte, set for each of the sixteen bytes that equals wanted's.
inline uint32_t byte_bits_16(const uint8_t* bytes, __m128i wanted) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
}

inline uint64_t byte_bits_64(const uint8_t* bytes, __m128i wanted) {
    return uint64_t{byte_bits_16(bytes, wanted)} | uint64_t{byte_bits_16(bytes + 16, wanted)} << 16 |
           uint64_t{byte_bits_16(bytes + 32, wanted)} << 32 |
           uint64_t{byte_bits_16(bytes + 48, wanted)} << 48;
}

// The CR (0Dh) bits and the LF (0Ah) bits of sixty-four bytes, apart.
struct CrLfBits {
    uint64_t cr;
    uint64_t lf;
};
inline CrLfBits cr_lf_bits_64(const uint8_t* bytes) {
    return {byte_bits_64(bytes, _mm_set1_epi8(0x0D)), byte_bits_64(bytes, _mm_set1_epi8(0x0A))};
}
#endif

// Index of the first CR or LF in the count bytes, or count.
inline size_t find_line_end_byte(const uint8_t* bytes, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        uint32_t bits =
            byte_bits_16(bytes + i, _mm_set1_epi8(0x0D)) | byte_bits_16(bytes + i, _mm_set1_epi8(0x0A));
        if (bits != 0)
            return i + static_cast<size_t>(std::countr_zero(bits));
    }
#endif
    for (; i < count; ++i)
        if (bytes[i] == 0x0D || bytes[i] == 0x0A)
            return i;
    return count;
}

}  // namespace console
