// The frame's plan: the estimates that choose a band to clear and a tab
// stop of the frame's own without painting the frame each way, and the
// orders of painting the changed rows, of which the shortest is kept.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

#include <algorithm>

namespace host {

using painter::ERASE_MIN_CELLS;
using painter::GAP_REWRITE_MAX;
using painter::TAB_WIDTH;
using painter::utf8_length;

namespace {

// The bytes of a move to a row's first changed cell, or over a gap of more
// cells than are written again, as the estimates count them.
constexpr std::size_t MOVE_ESTIMATE = 4;
// A tab stop of a frame's own costs some 13 bytes to set and clear again: it
// is tried where this many rows begin at one column.
constexpr std::size_t TAB_STOP_COST = 13;
constexpr int TAB_STOP_MIN_ROWS = 6;
// Row by row without mending runs is tried where at most this many cells
// change: on a larger frame it rarely gains.
constexpr std::size_t EVERY_ORDER_MAX_CELLS = 400;
// A frame of at most so many changed cells is painted with and without a
// band cleared where the estimate is near what it costs, and with and
// without a tab stop where many rows begin at one column.
constexpr std::size_t TRY_CLEAR_MAX_CELLS = 400;
constexpr std::size_t TRY_TAB_STOP_MAX_CELLS = 2'500;

}  // namespace

std::size_t ScreenPainter::estimated_row_cost(int row, const Shown* cleared) const {
    const Shown* shown = &shadow_at(row, 0);
    const Shown* wanted = &wanted_at(row, 0);
    auto in_place = [&](int c) { return wanted[c] == (cleared != nullptr ? *cleared : shown[c]); };
    std::size_t cost = 0;
    // A blank tail with enough to change is erased: three bytes, after a
    // move where the cursor is not there already.
    const int columns = size_.columns;
    int end = columns;
    const Shown& last = wanted[end - 1];
    if (last.glyph == U' ' && erasable_[last.look]) {
        int tail = end;
        while (tail > 0 && wanted[tail - 1] == last)
            --tail;
        int changes = 0, first_change = end;
        for (int c = tail; c < end; ++c) {
            if (!in_place(c)) {
                first_change = std::min(first_change, c);
                ++changes;
            }
        }
        if (changes >= ERASE_MIN_CELLS)
            end = first_change;
    }
    // Each changed cell, the look changes between them, and a move or the
    // cells written again over each gap.
    int look = -1;
    int gap = -1;  // unchanged cells since the last changed one; -1 before it
    for (int c = 0; c < end; ++c) {
        if (in_place(c)) {
            gap += gap >= 0 ? 1 : 0;
            continue;
        }
        cost += gap < 0 || gap > GAP_REWRITE_MAX ? MOVE_ESTIMATE : static_cast<std::size_t>(gap);
        gap = 0;
        cost += look_change_cost(look, wanted[c].look) + utf8_length(wanted[c].glyph);
        look = wanted[c].look;
    }
    if (end < columns)
        cost += 3 + (gap < 0 || gap > GAP_REWRITE_MAX ? MOVE_ESTIMATE : static_cast<std::size_t>(gap));
    return cost;
}

int ScreenPainter::tab_stop_to_set(const ClearBand& band) {
    // Where each changed row is first written and where its writing ends:
    // on a cleared row its text, else its changed cells (a blank tail
    // erased where it starts to change). The stop goes where most begin,
    // if the moves from each row's end to the next one's start save more
    // with it than it costs.
    std::vector<RowSpan> spans = row_spans(band);
    std::vector<int> rows_at(static_cast<std::size_t>(size_.columns), 0);
    for (const RowSpan& span : spans) {
        if (span.first % TAB_WIDTH != 0)
            ++rows_at[static_cast<std::size_t>(span.first)];
    }
    const auto most = std::max_element(rows_at.begin(), rows_at.end());
    const int stop = static_cast<int>(most - rows_at.begin());
    if (*most < TAB_STOP_MIN_ROWS)
        return -1;
    std::ptrdiff_t saved = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int from = i > 0 && spans[i - 1].row + 1 == spans[i].row ? spans[i - 1].end : -1;
        saved += static_cast<std::ptrdiff_t>(row_start_cost(from, spans[i].first));
        extra_stop_ = stop;
        saved -= static_cast<std::ptrdiff_t>(row_start_cost(from, spans[i].first));
        extra_stop_ = -1;
    }
    return saved > static_cast<std::ptrdiff_t>(TAB_STOP_COST) ? stop : -1;
}

std::vector<ScreenPainter::RowSpan> ScreenPainter::row_spans(const ClearBand& band) const {
    std::vector<RowSpan> spans;
    const Shown blank{U' ', band.look};
    for (const int r : painted_rows_) {
        const bool cleared = r >= band.top && r <= band.bottom;
        auto written = [&](int c) {
            return cleared ? !(wanted_at(r, c) == blank) : !(wanted_at(r, c) == shadow_at(r, c));
        };
        int first = 0;
        while (first < size_.columns && !written(first))
            ++first;
        if (first >= size_.columns)
            continue;
        int end = size_.columns;
        while (end > first && !written(end - 1))
            --end;
        const Tail tail = blank_tail(r, 0, size_.columns);
        if (!cleared && tail.changes >= ERASE_MIN_CELLS)
            end = std::max(first, tail.first_change);
        spans.push_back(RowSpan{r, first, end});
    }
    return spans;
}

std::size_t ScreenPainter::row_start_cost(int from, int column) const {
    // Along the row from where the last one ended, else from its start,
    // where the cells before might be written again instead.
    std::size_t cost = column_plan(from, column).length;
    if (column <= GAP_REWRITE_MAX + 1)
        cost = std::min(cost, static_cast<std::size_t>(1 + column));
    return cost;
}

int ScreenPainter::common_start_column() const {
    // The column most changed rows show their first cell that is not blank
    // at, where no tab stops already and a tab might save a byte.
    std::vector<int> rows_at(static_cast<std::size_t>(size_.columns), 0);
    for (const int r : painted_rows_) {
        int start = 0;
        while (start < size_.columns && wanted_at(r, start).glyph == U' ')
            ++start;
        if (start > 1 && start < size_.columns && start % TAB_WIDTH != 0)
            ++rows_at[static_cast<std::size_t>(start)];
    }
    const auto most = std::max_element(rows_at.begin(), rows_at.end());
    return *most >= TAB_STOP_MIN_ROWS ? static_cast<int>(most - rows_at.begin()) : -1;
}

ScreenPainter::Estimate ScreenPainter::weigh(int choice, std::size_t gain, std::size_t cost) {
    // Far from what it costs, an estimate decides; near it, both ways are
    // painted where the frame is small enough.
    if (gain * 2 < cost)
        return Estimate{-1, true};
    return Estimate{choice, gain * 2 > cost * 3};
}

void ScreenPainter::paint_cells(std::string& out) {
    // The band to clear first and a tab stop of the frame's own, each where
    // it is estimated to save more than it costs; where an estimate is near
    // what it costs, on a small frame, with and without, the shortest kept.
    std::size_t changed_cells = 0;
    painted_rows_.clear();
    for (int r = 0; r < size_.rows; ++r) {
        if (!row_changed(r))
            continue;
        painted_rows_.push_back(r);
        for (int c = 0; c < size_.columns; ++c)
            changed_cells += wanted_at(r, c) == shadow_at(r, c) ? 0 : 1;
    }
    if (painted_rows_.empty())
        return;
    const bool small = changed_cells <= TRY_TAB_STOP_MAX_CELLS;
    const ClearBand none;
    const ClearBand found = band_to_clear();
    const bool clear_sure = found.sure || changed_cells > TRY_CLEAR_MAX_CELLS || found.bottom < found.top;
    std::vector<Plan> plans;
    for (const ClearBand* band : {&found, &none}) {
        if (band == &none && clear_sure && found.bottom >= found.top)
            continue;
        if (band == &found && found.bottom < found.top)
            continue;
        // A tab stop helps or harms every move of the frame: on a small
        // frame it is tried where many rows begin at one column; on a large
        // one the estimate of the moves to the rows' starts decides.
        const int stop = small ? common_start_column() : tab_stop_to_set(*band);
        plans.push_back(Plan{*band, small ? -1 : stop});
        if (small && stop >= 0)
            plans.push_back(Plan{*band, stop});
        if (clear_sure)
            break;
    }
    paint_shortest(plans, out);
}

void ScreenPainter::paint_shortest(const std::vector<Plan>& plans, std::string& out) {
    if (plans.size() == 1) {
        paint_plan(plans.front(), out);
        return;
    }
    DrawState before, best_state;
    save(before);
    std::string best;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (i > 0)
            restore(before);
        std::string attempt;
        paint_plan(plans[i], attempt);
        if (i == 0 || attempt.size() < best.size()) {
            best = std::move(attempt);
            save(best_state);
        }
    }
    restore(best_state);
    out += best;
}

void ScreenPainter::paint_plan(const Plan& plan, std::string& out) {
    if (plan.stop >= 0) {
        hide_cursor_for_changes(out);
        move_to(at_row_ >= 0 ? at_row_ : 0, plan.stop, out);
        out += "\x1bH";
        extra_stop_ = plan.stop;
    }
    if (plan.band.bottom >= plan.band.top)
        clear_band(plan.band, out);
    paint_changes(out);
    if (plan.stop >= 0) {
        // The terminal's tab stops are left as they were found.
        move_to(at_row_ >= 0 ? at_row_ : 0, plan.stop, out);
        out += "\x1b[g";
        extra_stop_ = -1;
    }
}

void ScreenPainter::paint_changes(std::string& out) {
    // Row by row, with short runs in another look mended afterwards (which
    // pays on pages of numbered lines), or without; or look by look (which
    // pays where rows alternate between looks). Each that may pay is tried
    // from the same state and the shortest kept.
    std::size_t changed_cells = 0;
    for (const int r : painted_rows_) {
        for (int c = 0; c < size_.columns; ++c)
            changed_cells += wanted_at(r, c) == shadow_at(r, c) ? 0 : 1;
    }
    if (changed_cells == 0)
        return;
    const bool every_order = changed_cells <= EVERY_ORDER_MAX_CELLS;
    const bool by_looks = looks_may_pay();
    DrawState before, best_state;
    save(before);
    std::string best;
    bool tried = false;
    bool runs_mended = true;
    for (const Order order : {Order::ROWS_MENDING_RUNS, Order::ROWS, Order::LOOKS}) {
        if (order == Order::ROWS && (!runs_mended || !every_order))
            continue;  // the same as with nothing to mend, or not worth a try
        if (order == Order::LOOKS && !by_looks)
            continue;
        if (tried)
            restore(before);
        std::string attempt;
        const bool mended = paint_in_order(order, attempt);
        if (order == Order::ROWS_MENDING_RUNS)
            runs_mended = mended;
        if (!tried || attempt.size() < best.size()) {
            best = std::move(attempt);
            save(best_state);
        }
        tried = true;
    }
    restore(best_state);
    out += best;
}

bool ScreenPainter::paint_in_order(Order order, std::string& out) {
    use_islands_ = order == Order::ROWS_MENDING_RUNS;
    if (order == Order::LOOKS) {
        for (const std::uint16_t look : looks_to_draw()) {
            look_filter_ = look;
            for (const int r : painted_rows_) {
                if (row_changed(r))
                    paint_row(r, out);
            }
        }
        look_filter_ = -1;
    }
    // Row by row; after the looks, what an erase there covered again. A row
    // that shows what it should is passed over.
    for (const int r : painted_rows_) {
        if (row_changed(r))
            paint_row(r, out);
    }
    const bool mended = !islands_.empty();
    mend_islands(out);
    return mended;
}

bool ScreenPainter::looks_may_pay() const {
    // Look by look differs from row by row only where the changed cells
    // have more than one look.
    int look = -1;
    for (const int r : painted_rows_) {
        for (int c = 0; c < size_.columns; ++c) {
            const Shown& cell = wanted_at(r, c);
            if (cell == shadow_at(r, c))
                continue;
            if (look >= 0 && !same_rendition(look, cell.look))
                return true;
            look = cell.look;
        }
    }
    return false;
}

std::vector<std::uint16_t> ScreenPainter::looks_to_draw() const {
    // The look in force first, then as they come, one for each rendition.
    std::vector<std::uint16_t> looks;
    auto add = [&](std::uint16_t look) {
        for (const std::uint16_t known : looks) {
            if (same_rendition(known, look))
                return;
        }
        looks.push_back(look);
    };
    bool current_used = false;
    for (const int r : painted_rows_) {
        for (int c = 0; c < size_.columns; ++c)
            current_used = current_used || (!(wanted_at(r, c) == shadow_at(r, c)) &&
                                            same_rendition(look_, wanted_at(r, c).look));
    }
    if (current_used)
        add(static_cast<std::uint16_t>(look_));
    for (const int r : painted_rows_) {
        for (int c = 0; c < size_.columns; ++c) {
            if (!(wanted_at(r, c) == shadow_at(r, c)))
                add(wanted_at(r, c).look);
        }
    }
    return looks;
}

void ScreenPainter::save(DrawState& state) const {
    const auto width = static_cast<std::size_t>(size_.columns);
    state.rows.resize(painted_rows_.size() * width);
    for (std::size_t i = 0; i < painted_rows_.size(); ++i)
        std::copy_n(&shadow_at(painted_rows_[i], 0), width,
                    state.rows.begin() + static_cast<std::ptrdiff_t>(i * width));
    state.at_row = at_row_;
    state.at_column = at_column_;
    state.look = look_;
    state.cursor_visible = cursor_visible_;
    state.changing = changing_;
}

void ScreenPainter::restore(const DrawState& state) {
    const auto width = static_cast<std::size_t>(size_.columns);
    for (std::size_t i = 0; i < painted_rows_.size(); ++i)
        std::copy_n(state.rows.begin() + static_cast<std::ptrdiff_t>(i * width), width,
                    &shadow_at(painted_rows_[i], 0));
    at_row_ = state.at_row;
    at_column_ = state.at_column;
    look_ = state.look;
    cursor_visible_ = state.cursor_visible;
    changing_ = state.changing;
}

void ScreenPainter::save_all(DrawState& state) const {
    state.rows = shadow_;
    state.at_row = at_row_;
    state.at_column = at_column_;
    state.look = look_;
    state.cursor_visible = cursor_visible_;
    state.changing = changing_;
}

void ScreenPainter::restore_all(const DrawState& state) {
    shadow_ = state.rows;
    at_row_ = state.at_row;
    at_column_ = state.at_column;
    look_ = state.look;
    cursor_visible_ = state.cursor_visible;
    changing_ = state.changing;
}

}  // namespace host
