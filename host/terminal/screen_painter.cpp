#include "host/terminal/screen_painter.h"

#include "host/terminal/row_shift.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// PC colour numbers (blue 1, green 2, red 4) as ANSI colour numbers (red 1,
// green 2, blue 4).
constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The look of cells outside the model: a blank in the terminal's own
// colours, SGR 0. Every terminal erases in these colours after SGR 0.
constexpr std::uint16_t OUTSIDE_LOOK = 0x100;
// A glyph no cell holds: the terminal's content there is not known.
constexpr char32_t UNKNOWN_GLYPH = 0xFFFFFFFF;
// A blank tail is erased rather than written when it has this many cells
// to change; shorter ones cost less as blanks.
constexpr int ERASE_MIN_CELLS = 4;
// Unchanged cells between two changes are written again, rather than moved
// over, when there are at most this many (a move takes 3 to 8 bytes).
constexpr int GAP_REWRITE_MAX = 3;
// The longest run of cells in another look that is drawn in the look in
// force first and mended afterwards.
constexpr int ISLAND_MAX_CELLS = 12;
// A move down by up to this many rows is as many line feeds.
constexpr int LINE_FEEDS_MAX = 3;
// The distance between the terminal's tab stops.
constexpr int TAB_WIDTH = 8;
// A tab stop of a frame's own costs some 13 bytes to set and clear and
// saves one or two on each row that begins at it.
constexpr int TAB_STOP_MIN_ROWS = 6;
// Clearing a band of rows first pays when it saves at least about the bytes
// it costs (a scroll region, a line deletion, its reset).
constexpr int CLEAR_MIN_GAIN = 16;
// What a scroll of a band costs: its margins, a move, their reset; and each
// line it moves.
constexpr int SCROLL_COST = 14;
constexpr int SCROLL_LINE_COST = 2;
// Rows alike are looked for where comparing every row with every other
// takes at most this many cell comparisons.
constexpr std::size_t SIMILAR_ROWS_MAX_WORK = 4'000'000;
constexpr int SIMILAR_ROWS_MIN_CHANGED = 4;

void append_number(int value, std::string& out) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0)
        out.push_back(digits[--n]);
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Breaks text at blanks into lines of at most `width` characters; a word
// longer than the width is cut.
std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    if (width <= 0)
        return lines;
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + w);
        if (end < text.size()) {
            const std::size_t blank = text.rfind(' ', end);
            if (blank != std::string::npos && blank > at)
                end = blank;
        }
        lines.push_back(text.substr(at, end - at));
        at = end;
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
    return lines;
}

// An FNV-1a fingerprint of one row of cells.
template <typename Cells>
std::uint64_t fingerprint(const Cells* cells, int count) {
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < count; ++i) {
        hash = (hash ^ cells[i].glyph) * 1099511628211ull;
        hash = (hash ^ cells[i].look) * 1099511628211ull;
    }
    return hash;
}

bool invisible_on_monochrome(std::uint8_t attribute) { return (attribute & 0x77) == 0; }

// Whether the SGR parameters `sgr` hold `parameter`.
bool has_parameter(const std::string& sgr, const char* parameter) {
    const std::string wanted = parameter;
    for (std::size_t at = 0; at <= sgr.size();) {
        const std::size_t end = std::min(sgr.find(';', at), sgr.size());
        if (sgr.compare(at, end - at, wanted) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

ScreenImage::ScreenImage(int rows_, int columns_, ScreenCell fill)
    : rows(rows_),
      columns(columns_),
      cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), fill) {}

std::string sgr_of_attribute(std::uint8_t attribute, bool blink, bool bright_backgrounds) {
    int fg = attribute & 0x0F;
    int bg = blink ? (attribute >> 4) & 0x07 : (attribute >> 4) & 0x0F;
    if (!bright_backgrounds && bg >= 8) {
        bg -= 8;
        if (fg == bg)
            fg += 8;
    }
    std::string out;
    append_number((fg < 8 ? 30 : 90) + PC_TO_ANSI[fg & 7], out);
    out.push_back(';');
    append_number((bg < 8 ? 40 : 100) + PC_TO_ANSI[bg & 7], out);
    if (blink)
        out += (attribute & 0x80) ? ";5" : ";25";
    return out;
}

std::string monochrome_sgr_of_attribute(std::uint8_t attribute, bool blink) {
    const int fg = attribute & 0x07;
    const int bg = (attribute >> 4) & 0x07;
    std::string out = "0";
    if (invisible_on_monochrome(attribute))
        return out;
    if (attribute & 0x08)
        out += ";1";
    if (fg == 0 && bg == 7)
        out += ";7";
    else if (fg == 1 && bg == 0)
        out += ";4";
    if (blink && (attribute & 0x80))
        out += ";5";
    return out;
}

std::string small_terminal_notice(TerminalSize size) {
    std::string text = "Tintaray needs a terminal of at least 80 columns and ";
    append_number(MIN_TERMINAL_ROWS, text);
    text += " rows; this one has ";
    append_number(size.columns, text);
    text += " columns and ";
    append_number(size.rows, text);
    text += " rows. Please make it larger, or press Q to leave.";
    return text;
}

ScreenPainter::Shown& ScreenPainter::shadow_at(int row, int column) {
    return shadow_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
                   static_cast<std::size_t>(column)];
}

const ScreenPainter::Shown& ScreenPainter::shadow_at(int row, int column) const {
    return shadow_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
                   static_cast<std::size_t>(column)];
}

const ScreenPainter::Shown& ScreenPainter::wanted_at(int row, int column) const {
    return wanted_[static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.columns) +
                   static_cast<std::size_t>(column)];
}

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

std::string ScreenPainter::cursor_move(int row, int column) const {
    std::string best = "\x1b[";
    append_number(row + 1, best);
    if (column > 0) {
        best.push_back(';');
        append_number(column + 1, best);
    }
    best.push_back('H');
    if (at_row_ < 0)
        return best;
    // Relative moves where they are shorter. No scroll region is set while
    // cells are drawn, so a line feed above the last row only moves down
    // (and the tty sends it as it is: output processing is off).
    std::string vertical;
    if (row > at_row_ && row - at_row_ <= LINE_FEEDS_MAX) {
        vertical.assign(static_cast<std::size_t>(row - at_row_), '\n');
    } else if (row != at_row_) {
        vertical = "\x1b[";
        append_number(row > at_row_ ? row - at_row_ : at_row_ - row, vertical);
        vertical.push_back(row > at_row_ ? 'B' : 'A');
    }
    std::string candidate = vertical + column_move(at_column_, column);
    return candidate.size() < best.size() ? candidate : best;
}

std::string ScreenPainter::column_move(int from, int to) const {
    if (from == to)
        return {};
    if (to == 0)
        return "\r";
    // Absolute, which also works where the column is not known (past the
    // last column, where autowrap being off leaves the cursor).
    std::string best = "\x1b[";
    append_number(to + 1, best);
    best.push_back('G');
    auto keep_shorter = [&best](const char* prefix, const std::string& candidate) {
        if (!candidate.empty() && std::strlen(prefix) + candidate.size() < best.size())
            best = prefix + candidate;
    };
    if (from >= 0) {
        keep_shorter("", relative_column_move(from, to));
        keep_shorter("", tab_move(from, to));
    }
    keep_shorter("\r", tab_move(0, to));  // tabs from the row's start
    return best;
}

std::string ScreenPainter::relative_column_move(int from, int to) {
    std::string relative;
    if (from == to)
        return relative;
    const int distance = to > from ? to - from : from - to;
    if (to < from && distance <= 3) {
        relative.assign(static_cast<std::size_t>(distance), '\b');
    } else {
        relative = "\x1b[";
        if (distance > 1)
            append_number(distance, relative);
        relative.push_back(to > from ? 'C' : 'D');
    }
    return relative;
}

std::string ScreenPainter::tab_move(int from, int to) const {
    // The terminal's tab stops are where terminals start them, at every
    // eighth column (terminfo's it#8, which every terminal in use declares),
    // and the one a frame may set for itself.
    auto next_stop = [this](int column) {
        const int next = (column / TAB_WIDTH + 1) * TAB_WIDTH;
        return extra_stop_ > column && extra_stop_ < next ? extra_stop_ : next;
    };
    std::string tabs;
    int at = from;
    while (next_stop(at) <= to) {
        tabs.push_back('\t');
        at = next_stop(at);
    }
    std::string best = tabs + relative_column_move(at, to);
    if (at < to && next_stop(at) < size_.columns) {
        std::string past = tabs + '\t' + relative_column_move(next_stop(at), to);
        if (past.size() < best.size())
            best = std::move(past);
    }
    return best.find('\t') == std::string::npos ? std::string() : best;
}

std::size_t ScreenPainter::move_cost(int row, int column) const {
    return row == at_row_ && column == at_column_ ? 0 : cursor_move(row, column).size();
}

void ScreenPainter::move_to(int row, int column, std::string& out) {
    if (row == at_row_ && column == at_column_)
        return;
    out += cursor_move(row, column);
    at_row_ = row;
    at_column_ = column;
}

void ScreenPainter::set_look(std::uint16_t look, std::string& out) {
    if (look == look_ || (look_ >= 0 && sgr_[look] == sgr_[static_cast<std::size_t>(look_)])) {
        look_ = look;
        return;
    }
    out += "\x1b[";
    const std::vector<std::string>& to = sgr_parts_[look];
    if (look_ < 0 || sgr_parts_[static_cast<std::size_t>(look_)].size() != to.size() || to.size() < 2) {
        out += sgr_[look];
    } else {
        // Colours only: what differs of foreground, background and blink.
        const std::vector<std::string>& from = sgr_parts_[static_cast<std::size_t>(look_)];
        bool first = true;
        for (std::size_t i = 0; i < to.size(); ++i) {
            if (to[i] == from[i])
                continue;
            if (!first)
                out.push_back(';');
            out += to[i];
            first = false;
        }
    }
    out.push_back('m');
    look_ = look;
}

void ScreenPainter::prepare_looks(const ScreenImage& image) {
    const bool monochrome = image.monochrome || traits_.monochrome;
    const int state = (image.blink ? 1 : 0) | (monochrome ? 2 : 0);
    if (state == looks_state_)
        return;
    looks_state_ = state;
    valid_ = false;
    for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<std::uint8_t>(a);
        sgr_[a] = monochrome ? monochrome_sgr_of_attribute(attribute, image.blink)
                             : sgr_of_attribute(attribute, image.blink, traits_.bright_backgrounds);
        // A terminal erases in the background colour, neither in reverse
        // video nor underlined.
        erasable_[a] =
            traits_.erase_in_background && !has_parameter(sgr_[a], "7") && !has_parameter(sgr_[a], "4");
        // Colours change part by part; a monochrome rendition starts from 0.
        sgr_parts_[a].clear();
        for (std::size_t at = 0; !monochrome && at <= sgr_[a].size();) {
            const std::size_t end = std::min(sgr_[a].find(';', at), sgr_[a].size());
            sgr_parts_[a].push_back(sgr_[a].substr(at, end - at));
            at = end + 1;
        }
    }
    sgr_[OUTSIDE_LOOK] = "0";
    sgr_parts_[OUTSIDE_LOOK].clear();
    erasable_[OUTSIDE_LOOK] = true;
}

void ScreenPainter::lay_out_wanted(const ScreenImage& image, int first_row) {
    const bool monochrome = image.monochrome || traits_.monochrome;
    wanted_.resize(shadow_.size());
    for (int r = 0; r < size_.rows; ++r) {
        const int model_row = r + first_row;
        for (int c = 0; c < size_.columns; ++c) {
            Shown& cell = wanted_[static_cast<std::size_t>(r) * static_cast<std::size_t>(size_.columns) +
                                  static_cast<std::size_t>(c)];
            if (model_row >= image.rows || c >= image.columns) {
                cell = Shown{U' ', OUTSIDE_LOOK};
                continue;
            }
            const ScreenCell& from = image.at(model_row, c);
            const bool hidden = monochrome && invisible_on_monochrome(from.attribute);
            cell = Shown{hidden ? U' ' : from.glyph, from.attribute};
        }
    }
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
    if (full)
        paint_cells(out);
    else
        paint_moved_and_changed(out);
    place_cursor(image, first_row, out);
}

template <typename First, typename Second>
void ScreenPainter::keep_shorter(std::string& out, First first, Second second) {
    const DrawState before = saved();
    std::string first_way;
    first(first_way);
    const DrawState first_state = saved();
    restore(before);
    std::string second_way;
    second(second_way);
    if (second_way.size() < first_way.size()) {
        out += second_way;
        return;
    }
    restore(first_state);
    out += first_way;
}

void ScreenPainter::paint_cells(std::string& out) {
    // Where many rows begin at one column, a tab stop there for this frame
    // may save more than it costs to set and clear again: the frame is
    // painted with and without it and the shorter kept.
    const int stop = common_start_column();
    if (stop < 0) {
        paint_cells_on_bands(out);
        return;
    }
    keep_shorter(
        out, [this](std::string& way) { paint_cells_on_bands(way); },
        [this, stop](std::string& way) {
            hide_cursor_for_changes(way);
            move_to(at_row_ >= 0 ? at_row_ : 0, stop, way);
            way += "\x1bH";
            extra_stop_ = stop;
            paint_cells_on_bands(way);
            // The terminal's tab stops are left as they were found.
            move_to(at_row_ >= 0 ? at_row_ : 0, stop, way);
            way += "\x1b[g";
            extra_stop_ = -1;
        });
}

int ScreenPainter::common_start_column() const {
    // The column most rows that change begin at (their first cell that is
    // not blank), where no tab stops already.
    std::vector<int> rows_at(static_cast<std::size_t>(size_.columns), 0);
    for (int r = 0; r < size_.rows; ++r) {
        bool changes = false;
        int start = -1;
        for (int c = 0; c < size_.columns; ++c) {
            changes = changes || !(wanted_at(r, c) == shadow_at(r, c));
            if (start < 0 && wanted_at(r, c).glyph != U' ')
                start = c;
        }
        if (changes && start > 0 && start % TAB_WIDTH != 0)
            ++rows_at[static_cast<std::size_t>(start)];
    }
    const auto most = std::max_element(rows_at.begin(), rows_at.end());
    return *most >= TAB_STOP_MIN_ROWS ? static_cast<int>(most - rows_at.begin()) : -1;
}

void ScreenPainter::paint_cells_on_bands(std::string& out) {
    // A page whose rows nearly all change may cost less drawn on blank
    // rows: the band is cleared first and only what is not blank written.
    // It is painted both ways and the shorter kept.
    const ClearBand band = band_to_clear();
    if (band.bottom < band.top) {
        paint_changes(out);
        return;
    }
    keep_shorter(
        out, [this](std::string& way) { paint_changes(way); },
        [this, &band](std::string& way) {
            clear_band(band, way);
            paint_changes(way);
        });
}

ScreenPainter::ClearBand ScreenPainter::band_to_clear() const {
    ClearBand band;
    if (!traits_.erase_in_background)
        return band;
    // The look of most of the blanks to be written.
    std::array<int, 257> blanks{};
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        const Shown& cell = wanted_[i];
        if (cell.glyph == U' ' && erasable_[cell.look] && !(cell == shadow_[i]))
            ++blanks[cell.look];
    }
    band.look = static_cast<std::uint16_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
    if (blanks[band.look] == 0)
        return band;
    // The rows where clearing gains most: a cell that the clear puts in place
    // counts one, a cell in place that it blanks counts minus one.
    const Shown blank{U' ', band.look};
    int best = CLEAR_MIN_GAIN - 1;
    int sum = 0;
    int start = 0;
    for (int r = 0; r < size_.rows; ++r) {
        int gain = 0;
        for (int c = 0; c < size_.columns; ++c) {
            const Shown& wanted = wanted_at(r, c);
            const bool in_place = wanted == shadow_at(r, c);
            if (wanted == blank && !in_place)
                ++gain;
            else if (wanted != blank && in_place)
                --gain;
        }
        if (sum <= 0) {
            sum = 0;
            start = r;
        }
        sum += gain;
        if (sum > best) {
            best = sum;
            band.top = start;
            band.bottom = r;
        }
    }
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

void ScreenPainter::paint_changes(std::string& out) {
    // Row by row, with short runs in another look mended afterwards (which
    // pays on pages of numbered lines), or without; or look by look (which
    // pays where rows alternate between looks). Each is tried and the
    // shortest kept.
    const DrawState before = saved();
    std::string best;
    DrawState best_state = before;
    bool tried = false;
    bool runs_mended = true;
    for (const Order order : {Order::ROWS_MENDING_RUNS, Order::ROWS, Order::LOOKS}) {
        if (order == Order::ROWS && !runs_mended)
            continue;  // the same as with nothing to mend
        if (tried)
            restore(before);
        std::string attempt;
        const bool mended = paint_in_order(order, attempt);
        if (order == Order::ROWS_MENDING_RUNS)
            runs_mended = mended;
        if (!tried || attempt.size() < best.size()) {
            best = std::move(attempt);
            best_state = saved();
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
            for (int r = 0; r < size_.rows; ++r)
                paint_row(r, out);
        }
        look_filter_ = -1;
    }
    // Row by row; after the looks, what an erase there covered again.
    for (int r = 0; r < size_.rows; ++r)
        paint_row(r, out);
    const bool mended = !islands_.empty();
    mend_islands(out);
    return mended;
}

std::vector<std::uint16_t> ScreenPainter::looks_to_draw() const {
    // The look in force first, then as they come, one for each rendition.
    std::vector<std::uint16_t> looks;
    auto add = [&](std::uint16_t look) {
        for (const std::uint16_t known : looks) {
            if (sgr_[known] == sgr_[look])
                return;
        }
        looks.push_back(look);
    };
    bool current_used = false;
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        if (!(wanted_[i] == shadow_[i]) && look_ >= 0 && sgr_[wanted_[i].look] == sgr_[look_])
            current_used = true;
    }
    if (current_used)
        add(static_cast<std::uint16_t>(look_));
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        if (!(wanted_[i] == shadow_[i]))
            add(wanted_[i].look);
    }
    return looks;
}

ScreenPainter::DrawState ScreenPainter::saved() const {
    return DrawState{shadow_, at_row_, at_column_, look_, cursor_visible_, changing_};
}

void ScreenPainter::restore(const DrawState& state) {
    shadow_ = state.shadow;
    at_row_ = state.at_row;
    at_column_ = state.at_column;
    look_ = state.look;
    cursor_visible_ = state.cursor_visible;
    changing_ = state.changing;
}

void ScreenPainter::paint_moved_and_changed(std::string& out) {
    // Rows that only moved are scrolled into place. Where none did, rows
    // much like rows elsewhere (a page of lines alike) may still cost less
    // scrolled first: then both are painted and the shorter kept.
    if (wanted_ == shadow_)
        return;  // nothing to draw, the cursor aside
    const RowShift moved = moved_rows();
    const RowShift similar = moved.lines == 0 ? similar_rows() : RowShift{};
    if (similar.lines == 0) {
        scroll_rows(moved, out);
        paint_cells(out);
        return;
    }
    keep_shorter(
        out, [this](std::string& way) { paint_cells(way); },
        [this, &similar](std::string& way) {
            scroll_rows(similar, way);
            paint_cells(way);
        });
}

RowShift ScreenPainter::moved_rows() const {
    std::vector<std::uint64_t> shown(static_cast<std::size_t>(size_.rows));
    std::vector<std::uint64_t> wanted(shown.size());
    for (int r = 0; r < size_.rows; ++r) {
        shown[static_cast<std::size_t>(r)] = fingerprint(&shadow_at(r, 0), size_.columns);
        wanted[static_cast<std::size_t>(r)] = fingerprint(&wanted_at(r, 0), size_.columns);
    }
    return find_row_shift(shown, wanted);
}

RowShift ScreenPainter::similar_rows() const {
    const auto rows = static_cast<std::size_t>(size_.rows);
    if (rows * rows * static_cast<std::size_t>(size_.columns) > SIMILAR_ROWS_MAX_WORK)
        return RowShift{};
    // Only a page of changed rows can gain what a scroll costs.
    int changed_rows = 0;
    for (int r = 0; r < size_.rows; ++r) {
        if (!std::equal(&wanted_at(r, 0), &wanted_at(r, 0) + size_.columns, &shadow_at(r, 0)))
            ++changed_rows;
    }
    if (changed_rows < SIMILAR_ROWS_MIN_CHANGED)
        return RowShift{};
    std::vector<int> same(rows * rows);
    for (int r = 0; r < size_.rows; ++r) {
        for (int k = 0; k < size_.rows; ++k) {
            const Shown* wanted = &wanted_at(r, 0);
            const Shown* shown = &shadow_at(k, 0);
            int count = 0;
            for (int c = 0; c < size_.columns; ++c)
                count += wanted[c] == shown[c] ? 1 : 0;
            same[static_cast<std::size_t>(r) * rows + static_cast<std::size_t>(k)] = count;
        }
    }
    return find_similar_row_shift(same, size_.rows, SCROLL_COST, SCROLL_LINE_COST);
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

void ScreenPainter::paint_row(int row, std::string& out) {
    // The model's part and the part outside it each may end in a blank tail.
    const int model_end = std::min(model_columns_, size_.columns);
    if (model_end > 0 && model_end < size_.columns)
        paint_segment(row, 0, model_end, out);
    paint_segment(row, model_end < size_.columns ? model_end : 0, size_.columns, out);
}

void ScreenPainter::paint_segment(int row, int begin, int end, std::string& out) {
    const int columns = size_.columns;
    // Where the segment's blank tail begins: blanks in one look up to its end.
    const Shown& last = wanted_at(row, end - 1);
    int tail = end;
    if (last.glyph == U' ' && erasable_[last.look] && in_turn(last)) {
        while (tail > begin && wanted_at(row, tail - 1) == last)
            --tail;
    }
    int tail_changes = 0;
    int first_tail_change = end;
    for (int c = tail; c < end; ++c) {
        if (!(shadow_at(row, c) == last)) {
            first_tail_change = std::min(first_tail_change, c);
            ++tail_changes;
        }
    }
    const bool erase_tail = tail_changes >= ERASE_MIN_CELLS;
    const int written_end = erase_tail ? first_tail_change : end;
    for (int c = begin; c < written_end; ++c) {
        const Shown& cell = wanted_at(row, c);
        Shown& shown = shadow_at(row, c);
        if (cell == shown || !in_turn(cell))
            continue;
        int next_change = c;
        const int island_end = island_after(row, c, written_end, next_change);
        if (island_end > c) {
            // The run is drawn in its own look at the end of the frame: two
            // colour changes saved. Until then it is drawn in the look in
            // force, or skipped where moving past it costs no more.
            islands_.push_back(Island{row, c, island_end});
            const std::size_t past = cursor_move(row, next_change).size();
            const std::size_t through = move_cost(row, c) + static_cast<std::size_t>(next_change - c);
            if (past <= through) {
                c = island_end - 1;
                continue;
            }
            hide_cursor_for_changes(out);
            move_to(row, c, out);
            for (; c < island_end; ++c) {
                shadow_at(row, c) = Shown{wanted_at(row, c).glyph, static_cast<std::uint16_t>(look_)};
                append_utf8(wanted_at(row, c).glyph, out);
            }
            at_column_ = c < columns ? c : -1;
            --c;
            continue;
        }
        rewrite_short_gap(row, c, out);
        hide_cursor_for_changes(out);
        move_to(row, c, out);
        set_look(cell.look, out);
        append_utf8(cell.glyph, out);
        shown = cell;
        // Autowrap is off: after the last column the terminal's cursor stays put.
        at_column_ = c + 1 < columns ? c + 1 : -1;
    }
    if (!erase_tail)
        return;
    // The erase runs to the end of the line; a later segment mends what it
    // covered there. It may start anywhere in the blank tail whose cells
    // already show the blank: where the cursor gets to most cheaply.
    int erase_from = first_tail_change;
    std::size_t cheapest = move_cost(row, erase_from);
    for (int c = first_tail_change - 1; c >= tail && shadow_at(row, c) == last; --c) {
        const std::size_t cost = move_cost(row, c);
        if (cost < cheapest) {
            cheapest = cost;
            erase_from = c;
        }
    }
    rewrite_short_gap(row, erase_from, out);
    hide_cursor_for_changes(out);
    move_to(row, erase_from, out);
    set_look(last.look, out);
    out += "\x1b[K";
    std::fill(shadow_.begin() + static_cast<std::ptrdiff_t>(row) * columns + erase_from,
              shadow_.begin() + static_cast<std::ptrdiff_t>(row + 1) * columns, last);
}

int ScreenPainter::island_after(int row, int column, int end, int& next_change) const {
    // A short run of cells in another look, between cells in the look in
    // force, is cheaper drawn in that look and mended later in its own
    // (rows of numbered lines have such a run on every row).
    if (!use_islands_ || look_ < 0)
        return column;
    const std::string& current = sgr_[static_cast<std::size_t>(look_)];
    const std::string& own = sgr_[wanted_at(row, column).look];
    if (own == current)
        return column;
    int island_end = column;
    while (island_end < end && island_end - column < ISLAND_MAX_CELLS &&
           sgr_[wanted_at(row, island_end).look] == own && wanted_at(row, island_end).glyph < 0x80)
        ++island_end;
    if (island_end >= end || sgr_[wanted_at(row, island_end).look] == own)
        return column;
    // The next cell to change must be in the look in force, or the look
    // would change anyway.
    for (int c = island_end; c < end; ++c) {
        if (!(wanted_at(row, c) == shadow_at(row, c))) {
            next_change = c;
            return sgr_[wanted_at(row, c).look] == current ? island_end : column;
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
        (next_row ? cursor_move(row, 0).size() : 0) + static_cast<std::size_t>(column - from);
    if (rewrite >= move_cost(row, column))
        return;
    const std::uint16_t look = wanted_at(row, column).look;
    for (int c = from; c < column; ++c) {
        const Shown& cell = shadow_at(row, c);
        if (cell.glyph >= 0x80 || sgr_[cell.look] != sgr_[look])
            return;
    }
    if (next_row)
        move_to(row, 0, out);
    set_look(look, out);
    for (int c = from; c < column; ++c)
        out.push_back(static_cast<char>(shadow_at(row, c).glyph));
    at_column_ = column;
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

void ScreenPainter::paint_notice(TerminalSize size, std::string& out) {
    // Blank what the terminal shows, then the notice from the top left,
    // broken into lines of the terminal's width.
    out += "\x1b[0m\x1b[?25l";
    const std::vector<std::string> lines = wrap_words(small_terminal_notice(size), size.columns);
    for (int r = 0; r < size.rows; ++r) {
        out += "\x1b[";
        append_number(r + 1, out);
        out += "H";
        const std::string& line =
            r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : std::string();
        out += line;
        out.append(static_cast<std::size_t>(size.columns) - line.size(), ' ');
    }
    showing_notice_ = true;
    shadow_.clear();
    at_row_ = at_column_ = -1;
    look_ = -1;
    cursor_visible_ = 0;
    cursor_tall_ = -1;
}

}  // namespace host
