// The folded search: a filter on two rare bytes, then a check of the whole text.
#include "console/folded_search.h"

#include <bit>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace console {

namespace {

bool is_capital(uint8_t c) { return c >= 'A' && c <= 'Z'; }

uint8_t fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// How common a byte is in ordinary text, most common first; a letter counts
// with both its cases. Bytes not listed are rarer than any listed.
constexpr char COMMON_BYTES[] =
    " \n\reEtTaAoOiInNsShHrRdDlLcCuUmMwWfFgGyYpPbB,.vVkK0123456789-'\"\tjJxX:;()qQzZ";

unsigned commonness(uint8_t c) {
    for (unsigned rank = 0; COMMON_BYTES[rank] != 0; ++rank)
        if (static_cast<uint8_t>(COMMON_BYTES[rank]) == c)
            return sizeof COMMON_BYTES - rank;
    return 0;
}

// One byte of the filter: the byte at `offset` in a candidate, which must
// equal `wanted` after an OR with `fold_bit` (20h for a letter, whose two
// cases differ in that bit alone, else 0).
struct FilterByte {
    uint32_t offset;
    uint8_t wanted;
    uint8_t fold_bit;
};

FilterByte filter_byte(const uint8_t* text, uint32_t offset) {
    uint8_t c = text[offset];
    return is_capital(c) ? FilterByte{offset, static_cast<uint8_t>(c | 0x20), 0x20}
                         : FilterByte{offset, c, 0};
}

struct Filter {
    FilterByte first;
    FilterByte second;
};

// The two rarest places of the text, the second of another byte where it
// has one.
Filter choose_filter(const uint8_t* text, uint32_t length) {
    uint32_t rarest = 0;
    for (uint32_t i = 1; i < length; ++i)
        if (commonness(text[i]) < commonness(text[rarest]))
            rarest = i;
    uint32_t second = rarest == 0 && length > 1 ? 1 : 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (i == rarest)
            continue;
        bool other_byte = text[i] != text[rarest];
        bool second_other = text[second] != text[rarest];
        if ((other_byte && !second_other) ||
            (other_byte == second_other && commonness(text[i]) < commonness(text[second])))
            second = i;
    }
    return {filter_byte(text, rarest), filter_byte(text, second)};
}

bool passes(const FilterByte& f, const uint8_t* candidate) {
    return static_cast<uint8_t>(candidate[f.offset] | f.fold_bit) == f.wanted;
}

bool equal_folded(const uint8_t* text, const uint8_t* data, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (fold(data[i]) != text[i])
            return false;
    return true;
}

// Candidates from `from` to `last` one at a time.
WindowHit find_plain(const uint8_t* text, uint32_t length, const uint8_t* data, uint32_t from, uint32_t last,
                     const Filter& filter) {
    for (uint32_t p = from; p <= last; ++p)
        if (passes(filter.first, data + p) && passes(filter.second, data + p) &&
            equal_folded(text, data + p, length))
            return {true, p};
    return {};
}

#if defined(__x86_64__)
// Thirty-two candidates a step; the rest one at a time.
[[gnu::target("avx2")]] WindowHit find_avx2(const uint8_t* text, uint32_t length, const uint8_t* data,
                                            uint32_t last, const Filter& filter) {
    const __m256i first_wanted = _mm256_set1_epi8(static_cast<char>(filter.first.wanted));
    const __m256i first_fold = _mm256_set1_epi8(static_cast<char>(filter.first.fold_bit));
    const __m256i second_wanted = _mm256_set1_epi8(static_cast<char>(filter.second.wanted));
    const __m256i second_fold = _mm256_set1_epi8(static_cast<char>(filter.second.fold_bit));
    const uint8_t* first_bytes = data + filter.first.offset;
    const uint8_t* second_bytes = data + filter.second.offset;
    uint32_t p = 0;
    for (; p + 32 <= last + 1; p += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first_bytes + p));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second_bytes + p));
        __m256i hits = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, first_fold), first_wanted),
                                        _mm256_cmpeq_epi8(_mm256_or_si256(b, second_fold), second_wanted));
        uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(hits));
        while (bits != 0) {
            uint32_t at = p + static_cast<uint32_t>(std::countr_zero(bits));
            if (equal_folded(text, data + at, length))
                return {true, at};
            bits &= bits - 1;
        }
    }
    return find_plain(text, length, data, p, last, filter);
}

// Sixty-four candidates a step; the rest one at a time.
[[gnu::target("avx512bw")]] WindowHit find_avx512(const uint8_t* text, uint32_t length, const uint8_t* data,
                                                  uint32_t last, const Filter& filter) {
    const __m512i first_wanted = _mm512_set1_epi8(static_cast<char>(filter.first.wanted));
    const __m512i first_fold = _mm512_set1_epi8(static_cast<char>(filter.first.fold_bit));
    const __m512i second_wanted = _mm512_set1_epi8(static_cast<char>(filter.second.wanted));
    const __m512i second_fold = _mm512_set1_epi8(static_cast<char>(filter.second.fold_bit));
    const uint8_t* first_bytes = data + filter.first.offset;
    const uint8_t* second_bytes = data + filter.second.offset;
    uint32_t p = 0;
    // A text of one byte has one filter byte: where the data holds none of it,
    // 128 candidates at a time are passed with one compare each.
    if (filter.first.offset == filter.second.offset) {
        for (; p + 128 <= last + 1; p += 128) {
            __m512i a = _mm512_loadu_si512(first_bytes + p);
            __m512i b = _mm512_loadu_si512(first_bytes + p + 64);
            if ((_mm512_cmpeq_epi8_mask(_mm512_or_si512(a, first_fold), first_wanted) |
                 _mm512_cmpeq_epi8_mask(_mm512_or_si512(b, first_fold), first_wanted)) != 0)
                break;
        }
    }
    for (; p + 64 <= last + 1; p += 64) {
        __m512i a = _mm512_loadu_si512(first_bytes + p);
        __m512i b = _mm512_loadu_si512(second_bytes + p);
        uint64_t bits = _mm512_cmpeq_epi8_mask(_mm512_or_si512(a, first_fold), first_wanted) &
                        _mm512_cmpeq_epi8_mask(_mm512_or_si512(b, second_fold), second_wanted);
        while (bits != 0) {
            uint32_t at = p + static_cast<uint32_t>(std::countr_zero(bits));
            if (equal_folded(text, data + at, length))
                return {true, at};
            bits &= bits - 1;
        }
    }
    return find_plain(text, length, data, p, last, filter);
}

#endif

}  // namespace

WindowHit find_folded(const uint8_t* text, uint32_t text_length, const uint8_t* data, uint32_t data_length,
                      SearchCompare compare) {
    if (text_length == 0 || data_length < text_length)
        return {};
    Filter filter = choose_filter(text, text_length);
    uint32_t last = data_length - text_length;
#if defined(__x86_64__)
    switch (chosen_compare(compare)) {
        case SearchCompare::AVX512:
            return find_avx512(text, text_length, data, last, filter);
        case SearchCompare::AVX2:
            return find_avx2(text, text_length, data, last, filter);
        default:
            break;
    }
#else
    (void)compare;
#endif
    return find_plain(text, text_length, data, 0, last, filter);
}

}  // namespace console
