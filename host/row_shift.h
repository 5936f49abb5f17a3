// Finding the one-row (or few-row) scroll that turns what the terminal shows
// into what it should show: a band of rows that only moved up or down, so a
// scroll region can move it with a few bytes instead of repainting it.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

struct RowShift {
    // The scroll region, rows top to bottom inclusive.
    int top = 0;
    int bottom = -1;
    // Rows the region's content moves: above 0 up (index at the bottom),
    // below 0 down (reverse index at the top); 0 when no scroll pays.
    int lines = 0;
    // Rows that the scroll puts in place and that would otherwise be painted.
    int rows_gained = 0;
};

// `shown` and `wanted` hold one fingerprint per terminal row (equal content,
// equal fingerprint). The shift gaining the most rows, at least two and no
// fewer than the lines it moves, the smaller shift among equals. A wrong
// match costs only bytes: the painter still compares every cell afterwards.
RowShift find_row_shift(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted);

}  // namespace host
