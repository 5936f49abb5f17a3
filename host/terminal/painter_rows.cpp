// The changed cells of a row: written in their looks, with short runs in
// another look left to be mended, a few unchanged cells written again where
// that is shorter than a move over them, and a blank tail erased.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

#include <algorithm>

namespace host {

using painter::append_utf8;
using painter::ERASE_MIN_CELLS;
using painter::GAP_REWRITE_MAX;
using painter::LINE_FEEDS_MAX;

namespace {

// The longest run of cells in another look that is drawn in the look in
// force first and mended afterwards.
constexpr int ISLAND_MAX_CELLS = 12;

}  // namespace

void ScreenPainter::paint_row(int row, std::string& out) {
    // The model's part and the part outside it each may end in a blank tail.
    const int model_end = std::min(model_columns_, size_.columns);
    if (model_end > 0 && model_end < size_.columns)
        paint_segment(row, 0, model_end, out);
    paint_segment(row, model_end < size_.columns ? model_end : 0, size_.columns, out);
}

ScreenPainter::Tail ScreenPainter::blank_tail(int row, int begin, int end) const {
    // Blanks in one look up to the segment's end, where they may be erased.
    const Shown& last = wanted_at(row, end - 1);
    Tail tail{end, end, 0};
    if (last.glyph == U' ' && erasable_[last.look] && in_turn(last)) {
        while (tail.begin > begin && wanted_at(row, tail.begin - 1) == last)
            --tail.begin;
    }
    for (int c = tail.begin; c < end; ++c) {
        if (!(shadow_at(row, c) == last)) {
            tail.first_change = std::min(tail.first_change, c);
            ++tail.changes;
        }
    }
    return tail;
}

void ScreenPainter::paint_segment(int row, int begin, int end, std::string& out) {
    const Tail tail = blank_tail(row, begin, end);
    const bool erase = tail.changes >= ERASE_MIN_CELLS;
    write_changed_cells(row, begin, erase ? tail.first_change : end, out);
    if (erase)
        erase_tail(row, tail, out);
}

void ScreenPainter::write_changed_cells(int row, int begin, int end, std::string& out) {
    const int columns = size_.columns;
    for (int c = begin; c < end; ++c) {
        const Shown& cell = wanted_at(row, c);
        Shown& shown = shadow_at(row, c);
        if (cell == shown || !in_turn(cell))
            continue;
        int next_change = c;
        const int island_end = island_after(row, c, end, next_change);
        if (island_end > c) {
            c = paint_island(row, c, island_end, next_change, out) - 1;
            continue;
        }
        if (cell.glyph == COVERED_GLYPH) {
            // Written with the wide character before it: a wide character
            // is only ever wanted where both its cells change, so the
            // other half of one shown before is always written again.
            shown = cell;
            continue;
        }
        rewrite_short_gap(row, c, out);
        hide_cursor_for_changes(out);
        move_to(row, c, out);
        set_look(cell.look, out);
        append_utf8(cell.glyph, out);
        shown = cell;
        const int width = c + 1 < columns && wanted_at(row, c + 1).glyph == COVERED_GLYPH ? 2 : 1;
        // Autowrap is off: after the last column the terminal's cursor stays put.
        at_column_ = c + width < columns ? c + width : -1;
    }
}

int ScreenPainter::paint_island(int row, int begin, int end, int next_change, std::string& out) {
    // The run is drawn in its own look at the end of the frame: two colour
    // changes saved. Until then it is drawn in the look in force, or
    // skipped where moving past it costs no more.
    islands_.push_back(Island{row, begin, end});
    const std::size_t past = cursor_plan(row, next_change).length;
    const std::size_t through = move_cost(row, begin) + static_cast<std::size_t>(next_change - begin);
    if (past <= through)
        return end;
    hide_cursor_for_changes(out);
    move_to(row, begin, out);
    for (int c = begin; c < end; ++c) {
        shadow_at(row, c) = Shown{wanted_at(row, c).glyph, static_cast<std::uint16_t>(look_)};
        append_utf8(wanted_at(row, c).glyph, out);
    }
    at_column_ = end < size_.columns ? end : -1;
    return end;
}

void ScreenPainter::erase_tail(int row, const Tail& tail, std::string& out) {
    // The erase runs to the end of the line; a later segment mends what it
    // covered there. It may start anywhere in the blank tail whose cells
    // already show the blank: where the cursor gets to most cheaply.
    const Shown& blank = wanted_at(row, tail.first_change);
    int erase_from = tail.first_change;
    std::size_t cheapest = move_cost(row, erase_from);
    for (int c = tail.first_change - 1; c >= tail.begin && shadow_at(row, c) == blank; --c) {
        const std::size_t cost = move_cost(row, c);
        if (cost < cheapest) {
            cheapest = cost;
            erase_from = c;
        }
    }
    rewrite_short_gap(row, erase_from, out);
    hide_cursor_for_changes(out);
    move_to(row, erase_from, out);
    set_look(blank.look, out);
    out += "\x1b[K";
    const auto columns = static_cast<std::ptrdiff_t>(size_.columns);
    std::fill(shadow_.begin() + static_cast<std::ptrdiff_t>(row) * columns + erase_from,
              shadow_.begin() + static_cast<std::ptrdiff_t>(row + 1) * columns, blank);
}

int ScreenPainter::island_after(int row, int column, int end, int& next_change) const {
    // A short run of cells in another look, between cells in the look in
    // force, is cheaper drawn in that look and mended later in its own
    // (rows of numbered lines have such a run on every row).
    if (!use_islands_ || look_ < 0)
        return column;
    const std::uint16_t current = rendition_[static_cast<std::size_t>(look_)];
    const std::uint16_t own = rendition_[wanted_at(row, column).look];
    if (own == current)
        return column;
    int island_end = column;
    while (island_end < end && island_end - column < ISLAND_MAX_CELLS &&
           rendition_[wanted_at(row, island_end).look] == own && wanted_at(row, island_end).glyph < 0x80)
        ++island_end;
    if (island_end >= end || rendition_[wanted_at(row, island_end).look] == own)
        return column;
    // The next cell to change must be in the look in force, or the look
    // would change anyway.
    for (int c = island_end; c < end; ++c) {
        if (!(wanted_at(row, c) == shadow_at(row, c))) {
            next_change = c;
            return rendition_[wanted_at(row, c).look] == current ? island_end : column;
        }
    }
    return column;
}

void ScreenPainter::mend_islands(std::string& out) {
    // Look by look, top to bottom, so that each look is set once.
    std::sort(islands_.begin(), islands_.end(), [this](const Island& a, const Island& b) {
        const std::uint16_t look_a = wanted_at(a.row, a.begin).look;
        const std::uint16_t look_b = wanted_at(b.row, b.begin).look;
        return look_a != look_b ? look_a < look_b : a.row < b.row || (a.row == b.row && a.begin < b.begin);
    });
    for (const Island& island : islands_) {
        move_to(island.row, island.begin, out);
        set_look(wanted_at(island.row, island.begin).look, out);
        for (int c = island.begin; c < island.end; ++c) {
            shadow_at(island.row, c) = wanted_at(island.row, c);
            append_utf8(wanted_at(island.row, c).glyph, out);
        }
        at_column_ = island.end < size_.columns ? island.end : -1;
    }
    islands_.clear();
}

void ScreenPainter::rewrite_short_gap(int row, int column, std::string& out) {
    // A few unchanged cells may cost less written again than a cursor move
    // over them, when they are in the look that the changed cell after them takes
    // (so the look is set once, for both).
    // The gap may also be the start of a row below, after line feeds.
    const bool next_row =
        at_row_ >= 0 && row > at_row_ && row - at_row_ <= LINE_FEEDS_MAX && column <= GAP_REWRITE_MAX + 1;
    const bool same_row =
        row == at_row_ && at_column_ >= 0 && column > at_column_ && column - at_column_ <= GAP_REWRITE_MAX;
    if (!next_row && !same_row)
        return;
    const int from = next_row ? 0 : at_column_;
    const std::size_t rewrite =
        (next_row ? cursor_plan(row, 0).length : 0) + static_cast<std::size_t>(column - from);
    if (rewrite >= move_cost(row, column))
        return;
    const std::uint16_t look = wanted_at(row, column).look;
    for (int c = from; c < column; ++c) {
        const Shown& cell = shadow_at(row, c);
        if (cell.glyph >= 0x80 || !same_rendition(cell.look, look))
            return;
    }
    if (next_row)
        move_to(row, 0, out);
    set_look(look, out);
    for (int c = from; c < column; ++c)
        out.push_back(static_cast<char>(shadow_at(row, c).glyph));
    at_column_ = column;
}

}  // namespace host
