// Which vector compares this processor has, asked once.
#include "console/vector_compare.h"

namespace console {

bool has_vector_compare(VectorCompare compare) {
    switch (compare) {
        case VectorCompare::WIDEST:
        case VectorCompare::PLAIN:
            return true;
#if defined(__x86_64__)
        // Every x86-64 processor has SSE2, so there is nothing to ask.
        case VectorCompare::SSE2:
            return true;
        case VectorCompare::AVX2:
            return __builtin_cpu_supports("avx2");
        case VectorCompare::AVX512:
            return __builtin_cpu_supports("avx512bw");
#else
        default:
            return false;
#endif
    }
    return false;
}

// A compare asked for by name comes back unchecked; whether the processor has it is for
// has_vector_compare to tell.
VectorCompare chosen_compare(VectorCompare compare) {
    if (compare != VectorCompare::WIDEST)
        return compare;
#if defined(__x86_64__)
    // The widest is tried first, and the static keeps the answer, so the processor is asked on the
    // first WIDEST call only.
    static const VectorCompare widest = has_vector_compare(VectorCompare::AVX512) ? VectorCompare::AVX512
                                        : has_vector_compare(VectorCompare::AVX2) ? VectorCompare::AVX2
                                                                                  : VectorCompare::SSE2;
    return widest;
#else
    return VectorCompare::PLAIN;
#endif
}

}  // namespace console
