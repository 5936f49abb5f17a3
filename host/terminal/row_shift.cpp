/*
 * Searches for the vertical scroll that saves the most repainting, either among rows that match
 * exactly by fingerprint or among rows scored by the cells they share. Both searches try every
 * distance from one row up to the screen's height less one, upward before downward, and offer each
 * candidate band to one running best. A candidate must gain strictly more to replace it, so ties
 * keep the smaller shift. When nothing pays, the result keeps its default of zero lines.
 */
#include "host/terminal/row_shift.h"

namespace host {

namespace {

// Walks the rows r where wanted[r] equals shown[r + lines] and offers each
// unbroken band of them, with the rows it gains, to `best`.
void offer_bands(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted, int lines,
                 RowShift& best) {
    const int rows = static_cast<int>(wanted.size());
    int band_start = -1;
    int gained = 0;
    auto close_band = [&](int band_end) {
        if (band_start < 0)
            return;
        const int moved = lines > 0 ? lines : -lines;
        if (gained >= 2 && moved <= gained && gained > best.rows_gained) {
            best.lines = lines;
            best.rows_gained = gained;
            best.top = lines > 0 ? band_start : band_start + lines;
            best.bottom = lines > 0 ? band_end + lines : band_end;
        }
        band_start = -1;
    };
    const int first = lines > 0 ? 0 : -lines;
    const int last = lines > 0 ? rows - 1 - lines : rows - 1;
    for (int r = first; r <= last; ++r) {
        const std::size_t here = static_cast<std::size_t>(r);
        if (wanted[here] == shown[static_cast<std::size_t>(r + lines)]) {
            if (band_start < 0) {
                band_start = r;
                gained = 0;
            }
            // Rows already right, such as blanks among blanks, extend the band but gain nothing.
            if (wanted[here] != shown[here])
                ++gained;
        } else {
            close_band(r - 1);
        }
    }
    // A band that reaches the last row meets no mismatch to close it.
    close_band(last);
}

// The band of rows r, with rows r + lines of `same` moved onto them, that
// gains the most cells over the rows staying; offered to `best`.
void offer_similar_band(const std::vector<int>& same, int rows, int lines, int cost, RowShift& best) {
    auto same_at = [&same, rows](int wanted, int shown) {
        return same[static_cast<std::size_t>(wanted) * static_cast<std::size_t>(rows) +
                    static_cast<std::size_t>(shown)];
    };
    const int first = lines > 0 ? 0 : -lines;
    const int last = lines > 0 ? rows - 1 - lines : rows - 1;
    int sum = 0;
    int start = first;
    for (int r = first; r <= last; ++r) {
        // A running sum of zero or less cannot help a later row, so the band starts afresh here.
        if (sum <= 0) {
            sum = 0;
            start = r;
        }
        sum += same_at(r, r + lines) - same_at(r, r);
        // The cost is charged once per band: row gains 5, -2, 6 at cost 4 give 1, -1, 5, so all
        // three rows are taken.
        if (sum - cost > best.cells_gained) {
            best.lines = lines;
            best.cells_gained = sum - cost;
            best.top = lines > 0 ? start : start + lines;
            best.bottom = lines > 0 ? r + lines : r;
        }
    }
}

}  // namespace

RowShift find_similar_row_shift(const std::vector<int>& same, int rows, int scroll_cost, int line_cost) {
    RowShift best;
    if (static_cast<int>(same.size()) != rows * rows)
        return best;
    for (int lines = 1; lines < rows; ++lines) {
        offer_similar_band(same, rows, lines, scroll_cost + line_cost * lines, best);
        offer_similar_band(same, rows, -lines, scroll_cost + line_cost * lines, best);
    }
    return best;
}

RowShift find_row_shift(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& wanted) {
    RowShift best;
    const int rows = static_cast<int>(wanted.size());
    if (static_cast<int>(shown.size()) != rows)
        return best;
    for (int lines = 1; lines < rows; ++lines) {
        offer_bands(shown, wanted, lines, best);
        offer_bands(shown, wanted, -lines, best);
    }
    return best;
}

}  // namespace host
