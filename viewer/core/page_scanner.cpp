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

// A bit for each of the 64 bytes at data that is CR or LF.
[[maybe_unused]] std::uint64_t line_end_bits_plain(const std::uint8_t* data) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < STRIDE; ++i) {
        bits |= static_cast<std::uint64_t>(data[i] == CR || data[i] == LF) << i;
    }
    return bits;
}

#if defined(__x86_64__)
__attribute__((target("sse2"))) std::uint64_t line_end_bits_sse2(const std::uint8_t* data) {
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    std::uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits)))
                << (16 * part);
    }
    return bits;
}

__attribute__((target("avx2"))) std::uint64_t line_end_bits_avx2(const std::uint8_t* data) {
    const __m256i cr = _mm256_set1_epi8(static_cast<char>(CR));
    const __m256i lf = _mm256_set1_epi8(static_cast<char>(LF));
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32));
    __m256i low_hits = _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, lf));
    __m256i high_hits = _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, lf));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low_hits)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high_hits))) << 32;
}
#endif

using BitsFunction = std::uint64_t (*)(const std::uint8_t*);

// The widest compare the processor has, chosen once.
BitsFunction line_end_bits() {
#if defined(__x86_64__)
    static const BitsFunction chosen =
        __builtin_cpu_supports("avx2") ? line_end_bits_avx2 : line_end_bits_sse2;
    return chosen;
#else
    return line_end_bits_plain;
#endif
}

}  // namespace

PageScanner::PageScanner(unsigned rows_per_page, std::vector<std::uint64_t>& page_index,
                         std::uint64_t line_limit)
    : rows_per_page_(rows_per_page == 0 ? 1 : rows_per_page),
      page_index_(page_index),
      line_limit_(line_limit) {}

inline void PageScanner::count_line() {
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

inline void PageScanner::line_end_at(std::uint64_t position, std::uint8_t byte) {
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

void PageScanner::feed(const std::uint8_t* data, std::size_t size) {
    BitsFunction bits_of = line_end_bits();
    std::size_t i = 0;
    for (; i + STRIDE <= size; i += STRIDE) {
        std::uint64_t bits = bits_of(data + i);
        while (bits != 0) {
            std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
            line_end_at(fed_ + at, data[at]);
            bits &= bits - 1;
        }
    }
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
