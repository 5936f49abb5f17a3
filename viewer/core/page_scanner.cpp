#include "viewer/core/page_scanner.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace viewer {

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint64_t LONGEST_LINE = 4096;
constexpr std::size_t STRIDE = 64;

#if defined(__x86_64__)
bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

}  // namespace

PageScanner::PageScanner(unsigned rows_per_page, std::deque<std::uint64_t>& page_index,
                         std::uint64_t line_limit, Compare compare)
    : compare_(compare),
      rows_per_page_(rows_per_page == 0 ? 1 : rows_per_page),
      page_index_(page_index),
      line_limit_(line_limit) {}

__attribute__((always_inline)) inline void PageScanner::count_line() {
    if (lines_ == line_limit_) {
        return;
    }
    lines_ += 1;
    lines_in_page_ += 1;
    if (lines_in_page_ > rows_per_page_) {
        page_index_.push_back(line_start_);
        lines_in_page_ = 1;
    }
}

// A line without a line end in its first 4,096 bytes comes out in pieces.
void PageScanner::pieces_before(std::uint64_t position) {
    while (position - line_start_ >= LONGEST_LINE) {
        count_line();
        line_start_ += LONGEST_LINE;
        after_cr_ = false;
    }
}

__attribute__((always_inline)) inline void PageScanner::line_end_at(std::uint64_t position,
                                                                    std::uint8_t byte) {
    if (after_cr_ && byte == LF && position == line_start_) {
        line_start_ += 1;  // the LF of a CR LF line end
        after_cr_ = false;
        return;
    }
    if (position - line_start_ >= LONGEST_LINE) {
        pieces_before(position);
    }
    count_line();
    line_start_ = position + 1;
    after_cr_ = byte == CR;
}

// Every CR and LF of one stride, bits marking them from stride_start.
__attribute__((noinline, cold)) void PageScanner::line_ends_in(std::uint64_t bits, const std::uint8_t* data,
                                                               std::size_t stride_start) {
    while (bits != 0) {
        unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
        std::size_t at = stride_start + bit;
        bits &= bits - 1;
        // CR LF inside the stride, the usual line end, is taken as a pair.
        if (data[at] == CR && bit < STRIDE - 1 && (bits >> (bit + 1) & 1) != 0 && data[at + 1] == LF) {
            std::uint64_t position = fed_ + at;
            if (position - line_start_ >= LONGEST_LINE) {
                pieces_before(position);
            }
            after_cr_ = false;
            count_line();
            line_start_ = position + 2;
            bits &= bits - 1;
            continue;
        }
        line_end_at(fed_ + at, data[at]);
    }
}

// One stride of 64 bytes with its CR and LF bits. The usual stride, whose
// lines end in LF or CR LF and stay short, is counted whole (with the page
// that may start in it); any other goes line end by line end.
__attribute__((always_inline)) inline void PageScanner::stride(std::uint64_t cr, std::uint64_t lf,
                                                               const std::uint8_t* data,
                                                               std::size_t stride_start) {
    if ((cr | lf) == 0) {
        return;
    }
    bool every_cr_paired = (cr >> (STRIDE - 1)) == 0 && ((cr << 1) & ~lf) == 0;
    if (lf != 0 && every_cr_paired && !after_cr_) {
        std::uint64_t lines = static_cast<std::uint64_t>(std::popcount(lf));
        std::uint64_t first_end = fed_ + stride_start + static_cast<std::size_t>(std::countr_zero(lf));
        if (first_end - line_start_ < LONGEST_LINE && lines_ + lines <= line_limit_) {
            std::uint64_t room = rows_per_page_ - lines_in_page_;
            if (lines <= room) {
                lines_in_page_ += static_cast<unsigned>(lines);
            } else if (lines - room <= rows_per_page_) {
                // One page starts here: at the line after the room-th line end.
                std::uint64_t page_start = line_start_;
                if (room != 0) {
                    std::uint64_t rest = lf;
                    for (std::uint64_t k = 1; k < room; ++k) {
                        rest &= rest - 1;
                    }
                    page_start = fed_ + stride_start + static_cast<std::size_t>(std::countr_zero(rest)) + 1;
                }
                page_index_.push_back(page_start);
                lines_in_page_ = static_cast<unsigned>(lines - room);
            } else {
                line_ends_in(cr | lf, data, stride_start);
                return;
            }
            lines_ += lines;
            line_start_ = fed_ + stride_start + (STRIDE - static_cast<std::size_t>(std::countl_zero(lf)));
            return;
        }
    }
    line_ends_in(cr | lf, data, stride_start);
}

std::size_t PageScanner::scan_strides_plain(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    for (; i + STRIDE <= size; i += STRIDE) {
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        for (std::size_t k = 0; k < STRIDE; ++k) {
            cr |= static_cast<std::uint64_t>(data[i + k] == CR) << k;
            lf |= static_cast<std::uint64_t>(data[i + k] == LF) << k;
        }
        stride(cr, lf, data, i);
    }
    return i;
}

#if defined(__x86_64__)
__attribute__((target("sse2"))) std::size_t PageScanner::scan_strides_sse2(const std::uint8_t* data,
                                                                           std::size_t size) {
    const __m128i cr_bytes = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf_bytes = _mm_set1_epi8(static_cast<char>(LF));
    std::size_t i = 0;
    for (; i + STRIDE <= size; i += STRIDE) {
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        for (int part = 0; part < 4; ++part) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * part));
            cr |= static_cast<std::uint64_t>(
                      static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr_bytes))))
                  << (16 * part);
            lf |= static_cast<std::uint64_t>(
                      static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf_bytes))))
                  << (16 * part);
        }
        stride(cr, lf, data, i);
    }
    return i;
}

static __attribute__((target("avx2"), always_inline)) inline void line_end_masks_avx2(
    const std::uint8_t* data, std::uint64_t& cr, std::uint64_t& lf) {
    const __m256i cr_bytes = _mm256_set1_epi8(static_cast<char>(CR));
    const __m256i lf_bytes = _mm256_set1_epi8(static_cast<char>(LF));
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    cr = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr_bytes))) |
         static_cast<std::uint64_t>(
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr_bytes))))
             << 32;
    lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf_bytes))) |
         static_cast<std::uint64_t>(
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf_bytes))))
             << 32;
}

// Two strides at a time: when both hold only LF and CR LF line ends of short
// lines and no page starts in them, they are counted together.
__attribute__((target("avx2"))) std::size_t PageScanner::scan_strides_avx2(const std::uint8_t* data,
                                                                           std::size_t size) {
    std::size_t i = 0;
    for (; i + 2 * STRIDE <= size; i += 2 * STRIDE) {
        std::uint64_t cr0, lf0, cr1, lf1;
        line_end_masks_avx2(data + i, cr0, lf0);
        line_end_masks_avx2(data + i + STRIDE, cr1, lf1);
        bool paired = ((cr0 << 1) & ~lf0) == 0 && ((cr0 >> 63) & ~lf1 & 1) == 0 && ((cr1 << 1) & ~lf1) == 0 &&
                      (cr1 >> 63) == 0;
        std::uint64_t lines = static_cast<std::uint64_t>(std::popcount(lf0) + std::popcount(lf1));
        if (paired && !after_cr_ && lf0 != 0 && lf1 != 0 && lines_in_page_ + lines <= rows_per_page_ &&
            lines_ + lines <= line_limit_ &&
            fed_ + i + static_cast<std::size_t>(std::countr_zero(lf0)) - line_start_ < LONGEST_LINE) {
            lines_ += lines;
            lines_in_page_ += static_cast<unsigned>(lines);
            line_start_ = fed_ + i + 2 * STRIDE - static_cast<std::size_t>(std::countl_zero(lf1));
            continue;
        }
        stride(cr0, lf0, data, i);
        stride(cr1, lf1, data, i + STRIDE);
    }
    for (; i + STRIDE <= size; i += STRIDE) {
        std::uint64_t cr, lf;
        line_end_masks_avx2(data + i, cr, lf);
        stride(cr, lf, data, i);
    }
    return i;
}
#endif

void PageScanner::resume_at_page(std::uint64_t offset, std::uint64_t lines_before) {
    lines_ = lines_before;
    lines_in_page_ = 0;
    line_start_ = offset;
    fed_ = offset;
    after_cr_ = false;
}

void PageScanner::feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
#if defined(__x86_64__)
    if (compare_ == Compare::WIDEST) {
        i = has_avx2() ? scan_strides_avx2(data, size) : scan_strides_sse2(data, size);
    } else if (compare_ == Compare::SSE2) {
        i = scan_strides_sse2(data, size);
    } else {
        i = scan_strides_plain(data, size);
    }
#else
    i = scan_strides_plain(data, size);
#endif
    for (; i < size; ++i) {
        if (data[i] == CR || data[i] == LF) {
            line_end_at(fed_ + i, data[i]);
        }
    }
    fed_ += size;
}

void PageScanner::finish() {
    pieces_before(fed_);
    if (fed_ > line_start_) {
        count_line();
        line_start_ = fed_;
    }
    after_cr_ = false;
}

}  // namespace viewer
