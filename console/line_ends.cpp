// The line-end rule, one line at a time and in whole blocks.
#include "console/line_ends.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace console {

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CTRL_Z = 0x1A;
constexpr std::size_t STRIDE = 64;
constexpr std::size_t CHUNK = 16 * STRIDE;

// Index of the first CR or LF in the count bytes, or count.
std::size_t find_line_end_byte(const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    for (; i + 16 <= count; i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        if (bits != 0)
            return i + static_cast<std::size_t>(std::countr_zero(bits));
    }
#endif
    for (; i < count; ++i)
        if (bytes[i] == CR || bytes[i] == LF)
            return i;
    return count;
}

LineEnd line_ends(LineScan& scan, std::uint32_t length, std::size_t next) {
    scan = LineScan{scan.piece, 0, false};
    return {LineEnd::LINE_ENDS, length, next};
}

// The CR and the LF bits of sixty-four bytes, one bit a byte.
struct Masks {
    std::uint64_t cr;
    std::uint64_t lf;
};

// The line ends in a chunk of CHUNK bytes, counted without finding them.
struct ChunkEnds {
    std::uint64_t count;
    bool any;
};

struct PlainMasks {
    static Masks of(const std::uint8_t* bytes) {
        Masks masks{0, 0};
        for (std::size_t k = 0; k < STRIDE; ++k) {
            masks.cr |= static_cast<std::uint64_t>(bytes[k] == CR) << k;
            masks.lf |= static_cast<std::uint64_t>(bytes[k] == LF) << k;
        }
        return masks;
    }
    // The chunk at `bytes`, whose byte before is readable.
    static ChunkEnds chunk(const std::uint8_t* bytes) {
        std::uint64_t count = 0;
        for (std::size_t k = 0; k < CHUNK; ++k)
            count += bytes[k] == CR || (bytes[k] == LF && bytes[k - 1] != CR) ? 1 : 0;
        return {count, count != 0};
    }
};

#if defined(__x86_64__)
struct Sse2Masks {
    [[gnu::always_inline]] static Masks of(const std::uint8_t* bytes) {
        const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
        const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
        Masks masks{0, 0};
        for (int part = 0; part < 4; ++part) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            masks.cr |=
                std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)))}
                << (16 * part);
            masks.lf |=
                std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)))}
                << (16 * part);
        }
        return masks;
    }
    // A byte is a line end where it is a CR, or an LF whose byte before
    // (read one byte back) is not a CR. Each vector adds at most 1 to each
    // byte of the counts, so a chunk's fit in a byte.
    [[gnu::always_inline]] static ChunkEnds chunk(const std::uint8_t* bytes) {
        const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
        const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
        __m128i counts = _mm_setzero_si128();
        __m128i any = _mm_setzero_si128();
        for (std::size_t k = 0; k < CHUNK; k += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
            __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k - 1));
            __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_andnot_si128(_mm_cmpeq_epi8(before, cr),
                                                                                   _mm_cmpeq_epi8(here, lf)));
            counts = _mm_sub_epi8(counts, ends);
            any = _mm_or_si128(any, ends);
        }
        __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        std::uint64_t count = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                              static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        return {count, _mm_movemask_epi8(any) != 0};
    }
};

struct Avx2Masks {
    [[gnu::target("avx2")]] static Masks of(const std::uint8_t* bytes) {
        const __m256i cr = _mm256_set1_epi8(static_cast<char>(CR));
        const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
        std::uint64_t cr_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr)));
        std::uint64_t cr_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr)));
        std::uint64_t lf_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)));
        std::uint64_t lf_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)));
        return {cr_low | cr_high << 32, lf_low | lf_high << 32};
    }
    // As Sse2Masks::chunk, thirty-two bytes a compare.
    [[gnu::target("avx2")]] static ChunkEnds chunk(const std::uint8_t* bytes) {
        const __m256i cr = _mm256_set1_epi8(static_cast<char>(CR));
        const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
        __m256i counts = _mm256_setzero_si256();
        __m256i any = _mm256_setzero_si256();
        for (std::size_t k = 0; k < CHUNK; k += 32) {
            __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + k));
            __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + k - 1));
            __m256i ends = _mm256_or_si256(
                _mm256_cmpeq_epi8(here, cr),
                _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(here, lf)));
            counts = _mm256_sub_epi8(counts, ends);
            any = _mm256_or_si256(any, ends);
        }
        __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
        std::uint64_t count = static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
                              static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
                              static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
                              static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
        return {count, !_mm256_testz_si256(any, any)};
    }
};

struct Avx512Masks {
    [[gnu::target("avx512bw")]] static Masks of(const std::uint8_t* bytes) {
        __m512i block = _mm512_loadu_si512(bytes);
        return {_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(CR))),
                _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(LF)))};
    }
    // A byte is a line end where it is a CR, or an LF whose byte before is
    // not a CR; sixty-four bytes a compare, counted by popcount.
    [[gnu::target("avx512bw")]] static ChunkEnds chunk(const std::uint8_t* bytes) {
        const __m512i cr = _mm512_set1_epi8(static_cast<char>(CR));
        const __m512i lf = _mm512_set1_epi8(static_cast<char>(LF));
        std::uint64_t count = 0;
        for (std::size_t k = 0; k < CHUNK; k += 64) {
            __m512i here = _mm512_loadu_si512(bytes + k);
            __m512i before = _mm512_loadu_si512(bytes + k - 1);
            std::uint64_t ends = _mm512_cmpeq_epi8_mask(here, cr) |
                                 _mm512_mask_cmpeq_epi8_mask(_mm512_cmpneq_epi8_mask(before, cr), here, lf);
            count += static_cast<std::uint64_t>(std::popcount(ends));
        }
        return {count, count != 0};
    }
};

#endif

// The line ends of a stride: every CR, and every LF that is not the second
// byte of a CR LF (carry_cr: the byte before the stride is a CR).
inline std::uint64_t ends_of(Masks masks, std::uint64_t carry_cr) {
    return masks.cr | (masks.lf & ~(masks.cr << 1 | carry_cr));
}

// Where the line after the last line end before `before` starts; that end
// lies in one of the strides from `from` on (strides from `first`, where
// the scan began).
template <class Load>
std::int64_t after_last_end(const std::uint8_t* bytes, std::size_t from, std::size_t before,
                            std::size_t first) {
    // Whatever began at `from` (a stride or a chunk) holds the end.
    if (before > from + CHUNK)
        before = from + CHUNK;
    for (std::size_t stride = before - STRIDE;; stride -= STRIDE) {
        std::uint64_t carry_cr = stride > first && bytes[stride - 1] == CR ? 1 : 0;
        std::uint64_t ends = ends_of(Load::of(bytes + stride), carry_cr);
        if (ends != 0 || stride <= from) {
            std::size_t last = stride + STRIDE - 1 - static_cast<std::size_t>(std::countl_zero(ends));
            return static_cast<std::int64_t>(last + 1 + (bytes[last] == CR && bytes[last + 1] == LF ? 1 : 0));
        }
    }
}

// Whole chunks are counted in vector registers where the wanted line is not
// among them and no piece can be cut in them; the strides of the chunk
// where either may happen are counted by the popcount of their line ends,
// the wanted line found among a stride's ends by their bits, and a stride
// where a piece may be cut is taken line by line. While counting, where the
// current line starts is known only to lie after a line end in the strides
// from ends_from on; it is found exactly when it is needed. Each stride
// leaves at least one byte behind it, so the byte after a CR can always be
// read, and a chunk is counted only where the byte before it is in the block.
template <class Load>
[[gnu::always_inline]] inline LinesPassed pass_strides(const std::uint8_t* bytes, std::size_t count,
                                                       LineScan& scan, std::uint64_t wanted) {
    constexpr std::int64_t NONE = -1;
    LinesPassed passed;
    std::size_t at = 0;
    if (scan.cr_pending) {
        if (count == 0)
            return passed;
        at = next_line_end(bytes, count, scan).next;
        passed.lines = 1;
        if (passed.lines == wanted) {
            passed.next = at;
            return passed;
        }
    }
    // The current line started line_bytes before `at` (in an earlier block
    // when that is more than `at`), or after the last line end seen, which
    // lies from ends_from on.
    std::int64_t line_start = static_cast<std::int64_t>(at) - static_cast<std::int64_t>(scan.line_bytes);
    std::int64_t ends_from = NONE;
    const std::int64_t piece = scan.piece;
    std::size_t i = at;
    // No piece can be cut in a stride that starts before cut_from.
    std::int64_t cut_from = line_start + piece - static_cast<std::int64_t>(STRIDE);
    for (;;) {
        if (i > 0) {
            for (; i + CHUNK < count; i += CHUNK) {
                if (static_cast<std::int64_t>(i + CHUNK - STRIDE) >= cut_from && ends_from != NONE) {
                    // Where the line starts is known only to a chunk: find it, and look again.
                    line_start = after_last_end<Load>(bytes, static_cast<std::size_t>(ends_from), i, at);
                    ends_from = NONE;
                    cut_from = line_start + piece - static_cast<std::int64_t>(STRIDE);
                }
                ChunkEnds chunk = Load::chunk(bytes + i);
                if (static_cast<std::int64_t>(i + CHUNK - STRIDE) >= cut_from ||
                    passed.lines + chunk.count >= wanted)
                    break;
                passed.lines += chunk.count;
                if (chunk.any) {
                    ends_from = static_cast<std::int64_t>(i);
                    cut_from = ends_from + piece - static_cast<std::int64_t>(STRIDE);
                }
            }
        }
        // The strides of one chunk.
        std::uint64_t carry_cr = i > 0 && bytes[i - 1] == CR ? 1 : 0;  // the byte before the stride is a CR
        const std::size_t chunk_end = i + CHUNK;
        bool may_cut = false;
        for (; i + STRIDE < count && i < chunk_end; i += STRIDE) {
            Masks masks = Load::of(bytes + i);
            std::uint64_t ends = ends_of(masks, carry_cr);
            std::uint64_t in_stride = static_cast<std::uint64_t>(std::popcount(ends));
            if (static_cast<std::int64_t>(i) >= cut_from) {
                may_cut = true;
                break;
            }
            if (passed.lines + in_stride >= wanted) {
                // The wanted line ends in this stride: find its end among the others.
                for (std::uint64_t k = passed.lines + 1; k < wanted; ++k)
                    ends &= ends - 1;
                std::size_t end = i + static_cast<std::size_t>(std::countr_zero(ends));
                passed.lines = wanted;
                passed.next = end + 1 + (bytes[end] == CR && bytes[end + 1] == LF ? 1 : 0);
                scan = LineScan{scan.piece, 0, false};
                return passed;
            }
            passed.lines += in_stride;
            carry_cr = masks.cr >> (STRIDE - 1);
            if (ends != 0) {
                ends_from = static_cast<std::int64_t>(i);
                cut_from = ends_from + piece - static_cast<std::int64_t>(STRIDE);
            }
        }
        if (!may_cut && i + STRIDE < count)
            continue;  // on to whole chunks again
        if (ends_from != NONE)
            line_start = after_last_end<Load>(bytes, static_cast<std::size_t>(ends_from), i, at);
        ends_from = NONE;
        // Line by line through this stride (or the block's tail).
        std::size_t p = static_cast<std::int64_t>(i) > line_start ? i : static_cast<std::size_t>(line_start);
        std::size_t stop = i + STRIDE < count ? i + STRIDE : count;
        scan.line_bytes = static_cast<std::uint32_t>(static_cast<std::int64_t>(p) - line_start);
        scan.cr_pending = false;
        do {
            LineEnd end = next_line_end(bytes + p, count - p, scan);
            if (end.status != LineEnd::LINE_ENDS)
                return passed;  // the block is used up; the scan carries the line on
            p += end.next;
            if (++passed.lines == wanted) {
                passed.next = p;
                return passed;
            }
        } while (p < stop);
        i = p;
        line_start = static_cast<std::int64_t>(p);
        cut_from = line_start + piece - static_cast<std::int64_t>(STRIDE);
    }
}

LinesPassed pass_lines_plain(const std::uint8_t* bytes, std::size_t count, LineScan& scan,
                             std::uint64_t wanted) {
    return pass_strides<PlainMasks>(bytes, count, scan, wanted);
}

#if defined(__x86_64__)
LinesPassed pass_lines_sse2(const std::uint8_t* bytes, std::size_t count, LineScan& scan,
                            std::uint64_t wanted) {
    return pass_strides<Sse2Masks>(bytes, count, scan, wanted);
}

[[gnu::target("avx2")]] LinesPassed pass_lines_avx2(const std::uint8_t* bytes, std::size_t count,
                                                    LineScan& scan, std::uint64_t wanted) {
    return pass_strides<Avx2Masks>(bytes, count, scan, wanted);
}

[[gnu::target("avx512bw")]] LinesPassed pass_lines_avx512(const std::uint8_t* bytes, std::size_t count,
                                                          LineScan& scan, std::uint64_t wanted) {
    return pass_strides<Avx512Masks>(bytes, count, scan, wanted);
}
#endif

}  // namespace

LineEnd next_line_end(const std::uint8_t* bytes, std::size_t count, LineScan& scan) {
    if (scan.cr_pending) {
        if (count == 0)
            return {LineEnd::CR_AT_END, scan.line_bytes, 0};
        return line_ends(scan, scan.line_bytes, bytes[0] == LF ? 1 : 0);
    }
    // A line is never longer than a piece, so room is at least 1.
    std::size_t room = scan.piece - scan.line_bytes;
    std::size_t limit = count < room ? count : room;
    std::size_t end = find_line_end_byte(bytes, limit);
    if (end < limit) {
        std::uint32_t length = scan.line_bytes + static_cast<std::uint32_t>(end);
        if (bytes[end] == LF)
            return line_ends(scan, length, end + 1);
        if (end + 1 < count)
            return line_ends(scan, length, end + 1 + (bytes[end + 1] == LF ? 1 : 0));
        scan.line_bytes = length;
        scan.cr_pending = true;
        return {LineEnd::CR_AT_END, length, count};
    }
    if (limit == room)
        return line_ends(scan, scan.piece - (bytes[limit - 1] == CTRL_Z ? 1 : 0), limit);
    scan.line_bytes += static_cast<std::uint32_t>(count);
    return {LineEnd::LINE_GOES_ON, scan.line_bytes, count};
}

LineEnd end_of_data(LineScan& scan, std::uint8_t last_byte) {
    if (scan.cr_pending)
        return line_ends(scan, scan.line_bytes, 0);
    if (scan.line_bytes == 0)
        return {LineEnd::LINE_GOES_ON, 0, 0};
    return line_ends(scan, scan.line_bytes - (last_byte == CTRL_Z ? 1 : 0), 0);
}

LinesPassed pass_lines(const std::uint8_t* bytes, std::size_t count, LineScan& scan, std::uint64_t wanted,
                       LineCompare compare) {
    if (wanted == 0)
        return {};
#if defined(__x86_64__)
    switch (chosen_compare(compare)) {
        case LineCompare::AVX512:
            return pass_lines_avx512(bytes, count, scan, wanted);
        case LineCompare::AVX2:
            return pass_lines_avx2(bytes, count, scan, wanted);
        case LineCompare::SSE2:
            return pass_lines_sse2(bytes, count, scan, wanted);
        default:
            break;
    }
#else
    (void)compare;
#endif
    return pass_lines_plain(bytes, count, scan, wanted);
}

LinesPassed pass_lines(const std::uint8_t* bytes, std::size_t count, LineScan& scan, std::uint64_t wanted) {
    return pass_lines(bytes, count, scan, wanted, LineCompare::WIDEST);
}

}  // namespace console
