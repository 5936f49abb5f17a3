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
    // For a shift of similar rows: the cells it puts in place, less what
    // the scroll costs.
    int cells_gained = 0;
};

// `shown` and `wanted` hold one fingerprint per terminal row (equal content,
// equal fingerprint). The shift gaining the most rows, at least two and no
// fewer than the lines it moves, the smaller shift among equals. A wrong
// match costs only bytes: the painter still compares every cell afterwards.
RowShift find_row_shift(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted);

// `same[r * rows + k]` counts the cells that row r as it should be shown has
// in common with row k as shown. The shift and band under which the most
// cells more than where the rows are now are in place, less `scroll_cost`
// and `line_cost` for each line moved; lines 0 when none gains.
RowShift find_similar_row_shift(const std::vector<int>& same, int rows, int scroll_cost, int line_cost);

}  // namespace host
