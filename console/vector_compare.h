#pragma once
// How a block of bytes is compared: in the widest vectors this processor
// has, in one vector width by name, or a byte at a time. The line-end
// counter and the folded search offer each; every one gives the same
// result, and the tests run every one the processor has.

namespace console {

enum class VectorCompare { WIDEST, SSE2, AVX2, AVX512, PLAIN };
constexpr VectorCompare ALL_VECTOR_COMPARES[] = {VectorCompare::WIDEST, VectorCompare::SSE2,
                                                 VectorCompare::AVX2, VectorCompare::AVX512,
                                                 VectorCompare::PLAIN};

// Whether this processor has the compare (WIDEST and PLAIN: always).
bool has_vector_compare(VectorCompare compare);

// The compare itself, WIDEST made the width it stands for here (PLAIN
// where the processor has no vectors of ours).
VectorCompare chosen_compare(VectorCompare compare);

}  // namespace console
