// Cursor moves: the shortest bytes from where the cursor is to a cell,
// absolute, relative, by line feeds or by tabs. Each way's length is
// counted first and only the shortest is written.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

namespace host {

using painter::append_number;
using painter::LINE_FEEDS_MAX;
using painter::TAB_WIDTH;

namespace {

std::size_t digits(int value) {
    std::size_t count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

// A relative move along a row: back spaces for a short way back, else
// CUF or CUB with the distance (none for one column).
std::size_t relative_length(int from, int to) {
    if (from == to)
        return 0;
    const int distance = to > from ? to - from : from - to;
    if (to < from && distance <= 3)
        return static_cast<std::size_t>(distance);
    return 3 + (distance > 1 ? digits(distance) : 0);
}

void append_relative(int from, int to, std::string& out) {
    if (from == to)
        return;
    const int distance = to > from ? to - from : from - to;
    if (to < from && distance <= 3) {
        out.append(static_cast<std::size_t>(distance), '\b');
        return;
    }
    out += "\x1b[";
    if (distance > 1)
        append_number(distance, out);
    out.push_back(to > from ? 'C' : 'D');
}

}  // namespace

void ScreenPainter::hide_cursor_for_changes(std::string& out) {
    if (changing_)
        return;
    changing_ = true;
    if (cursor_visible_ != 0) {
        // The cursor would flicker across the changes; it comes back afterwards.
        out += "\x1b[?25l";
        cursor_visible_ = 0;
    }
}

ScreenPainter::TabPlan ScreenPainter::tab_plan(int from, int to) const {
    // The terminal's tab stops are where terminals start them, at every
    // eighth column (terminfo's it#8, which every terminal in use declares),
    // and the one a frame may set for itself.
    auto next_stop = [this](int column) {
        const int next = (column / TAB_WIDTH + 1) * TAB_WIDTH;
        return extra_stop_ > column && extra_stop_ < next ? extra_stop_ : next;
    };
    TabPlan plan{0, from, 0};
    while (next_stop(plan.landing) <= to) {
        ++plan.tabs;
        plan.landing = next_stop(plan.landing);
    }
    plan.length = static_cast<std::size_t>(plan.tabs) + relative_length(plan.landing, to);
    const int past = next_stop(plan.landing);
    if (plan.landing < to && past < size_.columns) {
        const std::size_t length = static_cast<std::size_t>(plan.tabs) + 1 + relative_length(past, to);
        if (length < plan.length)
            plan = TabPlan{plan.tabs + 1, past, length};
    }
    if (plan.tabs == 0)
        plan.length = 0;  // no tab helps
    return plan;
}

ScreenPainter::ColumnPlan ScreenPainter::column_plan(int from, int to) const {
    if (from == to)
        return ColumnPlan{ColumnPlan::NONE, from, to, {}, 0};
    if (to == 0)
        return ColumnPlan{ColumnPlan::RETURN, from, to, {}, 1};
    // Absolute, which also works where the column is not known (past the
    // last column, where autowrap being off leaves the cursor).
    ColumnPlan best{ColumnPlan::ABSOLUTE, from, to, {}, 3 + digits(to + 1)};
    auto keep_shorter = [&best](const ColumnPlan& candidate) {
        if (candidate.length > 0 && candidate.length < best.length)
            best = candidate;
    };
    if (from >= 0) {
        keep_shorter(ColumnPlan{ColumnPlan::RELATIVE, from, to, {}, relative_length(from, to)});
        const TabPlan tabs = tab_plan(from, to);
        keep_shorter(ColumnPlan{ColumnPlan::TABS, from, to, tabs, tabs.length});
    }
    const TabPlan from_start = tab_plan(0, to);  // tabs from the row's start
    if (from_start.length > 0)
        keep_shorter(ColumnPlan{ColumnPlan::RETURN_TABS, from, to, from_start, 1 + from_start.length});
    return best;
}

void ScreenPainter::append_column_move(const ColumnPlan& plan, std::string& out) {
    switch (plan.kind) {
        case ColumnPlan::NONE:
            return;
        case ColumnPlan::RETURN:
            out.push_back('\r');
            return;
        case ColumnPlan::ABSOLUTE:
            out += "\x1b[";
            append_number(plan.to + 1, out);
            out.push_back('G');
            return;
        case ColumnPlan::RELATIVE:
            append_relative(plan.from, plan.to, out);
            return;
        case ColumnPlan::RETURN_TABS:
            out.push_back('\r');
            [[fallthrough]];
        case ColumnPlan::TABS:
            out.append(static_cast<std::size_t>(plan.tabs.tabs), '\t');
            append_relative(plan.tabs.landing, plan.to, out);
            return;
    }
}

ScreenPainter::CursorPlan ScreenPainter::cursor_plan(int row, int column) const {
    CursorPlan absolute{true, row, column,
                        0,    {},  3 + digits(row + 1) + (column > 0 ? 1 + digits(column + 1) : 0)};
    if (at_row_ < 0)
        return absolute;
    // Relative moves where they are shorter. No scroll region is set while
    // cells are drawn, so a line feed above the last row only moves down
    // (and the tty sends it as it is: output processing is off).
    const int down = row - at_row_;
    std::size_t vertical = 0;
    if (down > 0 && down <= LINE_FEEDS_MAX)
        vertical = static_cast<std::size_t>(down);
    else if (down != 0)
        vertical = 3 + digits(down > 0 ? down : -down);
    const ColumnPlan columns = column_plan(at_column_, column);
    const std::size_t length = vertical + columns.length;
    return length < absolute.length ? CursorPlan{false, row, column, down, columns, length} : absolute;
}

std::size_t ScreenPainter::move_cost(int row, int column) const {
    return row == at_row_ && column == at_column_ ? 0 : cursor_plan(row, column).length;
}

void ScreenPainter::move_to(int row, int column, std::string& out) {
    if (row == at_row_ && column == at_column_)
        return;
    const CursorPlan plan = cursor_plan(row, column);
    if (plan.absolute) {
        out += "\x1b[";
        append_number(row + 1, out);
        if (column > 0) {
            out.push_back(';');
            append_number(column + 1, out);
        }
        out.push_back('H');
    } else {
        if (plan.down > 0 && plan.down <= LINE_FEEDS_MAX) {
            out.append(static_cast<std::size_t>(plan.down), '\n');
        } else if (plan.down != 0) {
            out += "\x1b[";
            append_number(plan.down > 0 ? plan.down : -plan.down, out);
            out.push_back(plan.down > 0 ? 'B' : 'A');
        }
        append_column_move(plan.columns, out);
    }
    at_row_ = row;
    at_column_ = column;
}

}  // namespace host
