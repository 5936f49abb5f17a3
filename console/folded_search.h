#pragma once
// Finding a text in a block of bytes with the letters a to z folded, fast:
// a vector filter on two rare bytes of the text (rare by the frequency of
// bytes in ordinary text), compared folded, and every candidate then checked
// whole. The result is the plain search's: the first occurrence.

#include <cstdint>

#include "console/file_search.h"
#include "console/vector_compare.h"

namespace console {

// How candidates are looked for (console/vector_compare.h): SSE2 looks at
// one candidate at a time, as PLAIN does.
using SearchCompare = VectorCompare;

// The first position p <= D - L at which the data's L bytes equal the text,
// the letters a to z folded on both sides; the text is given with its
// letters in capitals.
WindowHit find_folded(const uint8_t* text, uint32_t text_length, const uint8_t* data, uint32_t data_length,
                      SearchCompare compare = SearchCompare::WIDEST);

}  // namespace console
