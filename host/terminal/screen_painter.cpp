#include "host/terminal/screen_painter.h"

#include "host/terminal/painter_bytes.h"

#include <algorithm>
#include <cstring>

namespace host {

using painter::OUTSIDE_LOOK;
using painter::UNKNOWN_GLYPH;

namespace {

// A frame of at most this many changed cells is painted each way that may
// pay, and the shortest kept.
constexpr std::size_t TRY_WAYS_MAX_CELLS = 400;

}  // namespace

ScreenImage::ScreenImage(int rows_, int columns_, ScreenCell fill)
    : rows(rows_),
      columns(columns_),
      cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), fill) {}

std::size_t ScreenPainter::changed_cells() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < wanted_.size(); ++i)
        count += wanted_[i] == shadow_[i] ? 0 : 1;
    return count;
}

bool ScreenPainter::row_changed(int row) const {
    return std::memcmp(&wanted_at(row, 0), &shadow_at(row, 0),
                       static_cast<std::size_t>(size_.columns) * sizeof(Shown)) != 0;
}

void ScreenPainter::lay_out_wanted(const ScreenImage& image, int first_row) {
    const bool monochrome = image.monochrome || traits_.monochrome;
    wanted_.resize(shadow_.size());
    const int inside = std::min(size_.columns, image.columns);
    for (int r = 0; r < size_.rows; ++r) {
        const int model_row = r + first_row;
        Shown* row = &wanted_[static_cast<std::size_t>(r) * static_cast<std::size_t>(size_.columns)];
        const int shown_columns = model_row < image.rows ? inside : 0;
        const ScreenCell* from = shown_columns > 0 ? &image.at(model_row, 0) : nullptr;
        for (int c = 0; c < shown_columns; ++c)
            row[c] = Shown{from[c].glyph, from[c].attribute};
        for (int c = 0; monochrome && c < shown_columns; ++c) {
            if (painter::invisible_on_monochrome(from[c].attribute))
                row[c].glyph = U' ';
        }
        std::fill(row + shown_columns, row + size_.columns, Shown{U' ', OUTSIDE_LOOK});
    }
}

// Takes the frame's size and clipping; whether every cell is to be drawn
// afresh. False when the notice of a small terminal was painted instead.
bool ScreenPainter::start_frame(const ScreenImage& image, TerminalSize size) {
    prepare_looks(image);
    // Clip a model taller than the terminal, keeping a shown cursor in view.
    int first_row = 0;
    if (image.rows > size.rows && image.cursor.visible && image.cursor.row >= size.rows)
        first_row = std::min<int>(image.cursor.row - size.rows + 1, image.rows - size.rows);
    if (first_row != first_row_)
        valid_ = false;
    const bool full = !valid_ || showing_notice_;
    size_ = size;
    if (full) {
        shadow_.assign(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns),
                       Shown{UNKNOWN_GLYPH, 0});
        at_row_ = at_column_ = -1;
        look_ = -1;
        cursor_visible_ = cursor_tall_ = -1;
    }
    first_row_ = first_row;
    showing_notice_ = false;
    valid_ = true;
    changing_ = false;
    model_columns_ = image.columns;
    lay_out_wanted(image, first_row);
    return full;
}

void ScreenPainter::paint(const ScreenImage& image, TerminalSize size, std::string& out) {
    size.rows = std::min(size.rows, MAX_PAINTED_ROWS);
    size.columns = std::min(size.columns, MAX_PAINTED_COLUMNS);
    if (size.rows != size_.rows || size.columns != size_.columns)
        valid_ = false;
    if (size.rows < MIN_TERMINAL_ROWS || size.columns < MIN_TERMINAL_COLUMNS) {
        if (!valid_ || !showing_notice_)
            paint_notice(size, out);
        size_ = size;
        valid_ = true;
        return;
    }
    if (start_frame(image, size))
        paint_cells(out);
    else
        paint_moved_and_changed(out);
    place_cursor(image, first_row_, out);
}

void ScreenPainter::paint_moved_and_changed(std::string& out) {
    // Rows that only moved are scrolled into place. Where none did, rows
    // much like rows elsewhere (a page of lines alike) may cost less
    // scrolled first: on a large frame as the estimate says; on a small one
    // each such way and the frame without a scroll are painted from the
    // same shadow, and the shortest kept.
    if (wanted_ == shadow_)
        return;  // nothing to draw, the cursor aside
    const RowShift moved = moved_rows();
    const bool small = moved.lines == 0 && changed_cells() <= TRY_WAYS_MAX_CELLS;
    const std::vector<RowShift> ways = moved.lines == 0 ? similar_rows(small) : std::vector<RowShift>{moved};
    if (ways.empty() || moved.lines != 0 || !small) {
        scroll_rows(ways.empty() ? RowShift{} : ways.front(), out);
        paint_cells(out);
        return;
    }
    DrawState before, best_state;
    save_all(before);
    std::string best;
    paint_cells(best);
    save_all(best_state);
    for (const RowShift& shift : ways) {
        restore_all(before);
        std::string attempt;
        scroll_rows(shift, attempt);
        paint_cells(attempt);
        if (attempt.size() < best.size()) {
            best = std::move(attempt);
            save_all(best_state);
        }
    }
    restore_all(best_state);
    out += best;
}

void ScreenPainter::place_cursor(const ScreenImage& image, int first_row, std::string& out) {
    const int row = image.cursor.row - first_row;
    const int column = image.cursor.column;
    const bool visible = image.cursor.visible && row >= 0 && row < size_.rows &&
                         row + first_row < image.rows && column < size_.columns && column < image.columns;
    if (!visible) {
        if (cursor_visible_ != 0)
            out += "\x1b[?25l";
        cursor_visible_ = 0;
        return;
    }
    move_to(row, column, out);
    const int tall = image.cursor.tall ? 1 : 0;
    if (tall != cursor_tall_) {
        if (traits_.linux_cursor_shapes)
            out += tall ? "\x1b[?4c" : "\x1b[?2c";  // lower half, underline
        else
            out += tall ? "\x1b[1 q" : "\x1b[3 q";  // blinking block, blinking underline
    }
    cursor_tall_ = tall;
    if (cursor_visible_ != 1)
        out += "\x1b[?25h";
    cursor_visible_ = 1;
}

}  // namespace host
