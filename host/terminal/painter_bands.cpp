// The bands of rows dealt with before the cells: a band that only moved, or
// whose rows are much like rows shown elsewhere, scrolled into place with a
// scroll region; and a band cleared to blanks first (a new page, where the
// terminal erases in the background), so that only what is not blank is
// written.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

#include <algorithm>
#include <cstring>

namespace host {

using painter::append_number;
using painter::UNKNOWN_GLYPH;

namespace {

// Clearing a band of rows first pays when it is estimated to save more than
// it costs: a scroll region, a line deletion, its reset, a move and a look;
// at the foot of the screen or on one row, an erase, a move and a look.
constexpr std::size_t CLEAR_COST = 24;
constexpr std::size_t CLEAR_AT_FOOT_COST = 10;
// What a scroll of a band costs: its margins, a move, their reset; and each
// line it moves.
constexpr int SCROLL_COST = 14;
constexpr int SCROLL_LINE_COST = 2;
// Rows alike are looked for where at least this many rows change, comparing
// every row with every other at this many columns at most, spread over the
// columns that hold text. A
// scroll of rows alike is tried when it is estimated to save this many
// bytes more than it costs (with blanks counted, a screen's width).
constexpr int SIMILAR_ROWS_SAMPLES = 24;
constexpr int SIMILAR_ROWS_MIN_CHANGED = 4;
constexpr int SIMILAR_ROWS_MIN_GAIN = 8;

// A fingerprint of one row of cells, eight bytes each: equal rows, equal
// fingerprints. Four lanes, so that the multiplies overlap.
std::uint64_t fingerprint(const void* cells, int count) {
    const auto* bytes = static_cast<const unsigned char*>(cells);
    std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                              0x27D4EB2F165667C5ull};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 8 * (i + k), 8);
            lanes[k] = (lanes[k] ^ word) * 0x100000001B3ull;
        }
    }
    for (; i < count; ++i) {
        std::uint64_t word;
        std::memcpy(&word, bytes + 8 * i, 8);
        lanes[0] = (lanes[0] ^ word) * 0x100000001B3ull;
    }
    return lanes[0] ^ (lanes[1] * 31) ^ (lanes[2] * 961) ^ (lanes[3] * 29791);
}

}  // namespace

RowShift ScreenPainter::moved_rows() const {
    static_assert(sizeof(Shown) == 8, "a shown cell is eight bytes without padding");
    std::vector<std::uint64_t> shown(static_cast<std::size_t>(size_.rows));
    std::vector<std::uint64_t> wanted(shown.size());
    for (int r = 0; r < size_.rows; ++r) {
        shown[static_cast<std::size_t>(r)] = fingerprint(&shadow_at(r, 0), size_.columns);
        wanted[static_cast<std::size_t>(r)] = fingerprint(&wanted_at(r, 0), size_.columns);
    }
    return find_row_shift(shown, wanted);
}

int ScreenPainter::text_span() const {
    // The columns up to the last cell, shown or wanted, that is not a blank
    // an erase gives for nothing.
    auto counts = [this](const Shown& cell) { return cell.glyph != U' ' || !erasable_[cell.look]; };
    int span = 0;
    for (int r = 0; r < size_.rows; ++r) {
        int c = size_.columns;
        while (c > span && !counts(wanted_at(r, c - 1)) && !counts(shadow_at(r, c - 1)))
            --c;
        span = std::max(span, c);
    }
    return span;
}

std::vector<int> ScreenPainter::same_cells(int span, bool blanks_count) const {
    // At most so many columns spread over the span, as words: unless blanks
    // count, a wanted blank that an erase gives for nothing is never the same.
    const auto rows = static_cast<std::size_t>(size_.rows);
    const int samples = std::min(span, SIMILAR_ROWS_SAMPLES);
    std::vector<std::uint64_t> wanted(rows * static_cast<std::size_t>(samples));
    std::vector<std::uint64_t> shown(wanted.size());
    for (int r = 0; r < size_.rows; ++r) {
        for (int j = 0; j < samples; ++j) {
            const int column = j * span / samples;
            const Shown& cell = wanted_at(r, column);
            const std::size_t at =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(samples) + static_cast<std::size_t>(j);
            std::memcpy(&shown[at], &shadow_at(r, column), 8);
            std::memcpy(&wanted[at], &cell, 8);
            if (!blanks_count && cell.glyph == U' ' && erasable_[cell.look])
                wanted[at] = ~0ull;
        }
    }
    std::vector<int> same(rows * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t k = 0; k < rows; ++k) {
            const std::uint64_t* a = &wanted[r * static_cast<std::size_t>(samples)];
            const std::uint64_t* b = &shown[k * static_cast<std::size_t>(samples)];
            int count = 0;
            for (int j = 0; j < samples; ++j)
                count += a[j] == b[j] ? 1 : 0;
            same[r * rows + k] = count * span / samples;
        }
    }
    return same;
}

std::vector<RowShift> ScreenPainter::similar_rows(bool small) const {
    // Only a page of changed rows can gain what a scroll costs. The band is
    // found with the cells that hold text, and with blank tails too (rows
    // whose lengths repeat) where the frame is small: each is a way to try.
    int changed_rows = 0;
    for (int r = 0; r < size_.rows; ++r)
        changed_rows += row_changed(r) ? 1 : 0;
    const int span = changed_rows < SIMILAR_ROWS_MIN_CHANGED ? 0 : text_span();
    std::vector<RowShift> ways;
    if (span == 0)
        return ways;
    for (const bool blanks_count : {false, true}) {
        if (blanks_count && !small)
            break;
        const std::vector<int> same = same_cells(blanks_count ? size_.columns : span, blanks_count);
        // With blanks counted, the way is the one that gains most in all, as
        // the painting of each way decides.
        const RowShift shift = blanks_count
                                   ? find_similar_row_shift(same, size_.rows, SCROLL_COST, SCROLL_LINE_COST)
                                   : shift_of_similar_rows(same);
        const int wanted_gain = blanks_count ? size_.columns : SIMILAR_ROWS_MIN_GAIN;
        if (shift.cells_gained >= wanted_gain &&
            (ways.empty() || ways.front().lines != shift.lines || ways.front().top != shift.top))
            ways.push_back(shift);
    }
    return ways;
}

RowShift ScreenPainter::shift_of_similar_rows(const std::vector<int>& same) const {
    RowShift shift = find_similar_row_shift(same, size_.rows, SCROLL_COST, SCROLL_LINE_COST);
    // The rows the scroll brings in are blank in no known look: what they
    // had in place is lost.
    const auto rows = static_cast<std::size_t>(size_.rows);
    const int entering = shift.lines > 0 ? shift.lines : -shift.lines;
    const int first_entering = shift.lines > 0 ? shift.bottom - entering + 1 : shift.top;
    for (int k = 0; shift.lines != 0 && k < entering; ++k) {
        const auto row = static_cast<std::size_t>(first_entering + k);
        shift.cells_gained -= same[row * rows + row];
    }
    return shift;
}

void ScreenPainter::scroll_rows(const RowShift& shift, std::string& out) {
    if (shift.lines == 0)
        return;
    hide_cursor_for_changes(out);
    set_scroll_region(shift.top, shift.bottom, out);
    const int moved = shift.lines > 0 ? shift.lines : -shift.lines;
    move_to(shift.lines > 0 ? shift.bottom : shift.top, 0, out);
    for (int i = 0; i < moved; ++i)
        out += shift.lines > 0 ? "\x1b"
                                 "D"
                               : "\x1b"
                                 "M";
    reset_scroll_region(out);
    // The shadow moves as the terminal did; the rows that came in are blank
    // in a colour the terminal chose, so they count as unknown.
    const auto width = static_cast<std::size_t>(size_.columns);
    for (int i = 0; i <= shift.bottom - shift.top; ++i) {
        const int row = shift.lines > 0 ? shift.top + i : shift.bottom - i;
        const int from = row + shift.lines;
        Shown* target = &shadow_at(row, 0);
        if (from >= shift.top && from <= shift.bottom)
            std::copy_n(&shadow_at(from, 0), width, target);
        else
            std::fill_n(target, width, Shown{UNKNOWN_GLYPH, 0});
    }
}

ScreenPainter::ClearBand ScreenPainter::band_to_clear() const {
    ClearBand band;
    if (!traits_.erase_in_background)
        return band;
    // The look of most of the blanks to be written.
    std::array<int, 257> blanks{};
    for (int r = 0; r < size_.rows; ++r) {
        if (!row_changed(r))
            continue;
        for (int c = 0; c < size_.columns; ++c) {
            const Shown& cell = wanted_at(r, c);
            if (cell.glyph == U' ' && erasable_[cell.look] && !(cell == shadow_at(r, c)))
                ++blanks[cell.look];
        }
    }
    band.look = static_cast<std::uint16_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    if (blanks[band.look] == 0)
        return band;
    // The rows where clearing is estimated to save most, in bytes, and more
    // than the clear costs. A band holds changed rows only: clearing a row
    // that is in place costs all of it again.
    const Shown blank{U' ', band.look};
    std::ptrdiff_t best = 0;
    std::ptrdiff_t sum = 0;
    int start = 0;
    for (int r = 0; r < size_.rows; ++r) {
        if (!row_changed(r)) {
            sum = 0;
            continue;
        }
        if (sum <= 0) {
            sum = 0;
            start = r;
        }
        sum += static_cast<std::ptrdiff_t>(estimated_row_cost(r, nullptr)) -
               static_cast<std::ptrdiff_t>(estimated_row_cost(r, &blank));
        if (sum > best) {
            best = sum;
            band.top = start;
            band.bottom = r;
        }
    }
    const bool one_sequence = band.bottom == size_.rows - 1 || band.top == band.bottom;
    const Estimate worth =
        weigh(0, static_cast<std::size_t>(best), one_sequence ? CLEAR_AT_FOOT_COST : CLEAR_COST);
    if (worth.choice < 0)
        band.bottom = band.top - 1;
    band.sure = worth.sure;
    return band;
}

void ScreenPainter::clear_band(const ClearBand& band, std::string& out) {
    hide_cursor_for_changes(out);
    set_look(band.look, out);
    if (band.bottom == size_.rows - 1) {
        move_to(band.top, 0, out);
        out += "\x1b[J";
    } else if (band.bottom == band.top) {
        move_to(band.top, 0, out);
        out += "\x1b[K";
    } else {
        // The band's rows deleted within a scroll region of the band: blank
        // rows in the background in force come in.
        set_scroll_region(band.top, band.bottom, out);
        move_to(band.top, 0, out);
        out += "\x1b[";
        append_number(band.bottom - band.top + 1, out);
        out.push_back('M');
        reset_scroll_region(out);
    }
    const auto width = static_cast<std::ptrdiff_t>(size_.columns);
    std::fill(shadow_.begin() + band.top * width, shadow_.begin() + (band.bottom + 1) * width,
              Shown{U' ', band.look});
}

void ScreenPainter::set_scroll_region(int top, int bottom, std::string& out) {
    // Setting the margins homes the cursor.
    out += "\x1b[";
    append_number(top + 1, out);
    out.push_back(';');
    append_number(bottom + 1, out);
    out.push_back('r');
    at_row_ = at_column_ = 0;
}

void ScreenPainter::reset_scroll_region(std::string& out) {
    out += "\x1b[r";
    at_row_ = at_column_ = 0;
}

}  // namespace host
