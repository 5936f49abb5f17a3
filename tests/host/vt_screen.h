// A small terminal for tests: applies the sequences the presenter sends
// (cursor moves, carriage return, line feed, tabs and tab stops,
// SGR colours and monochrome renditions, cursor visibility and shape, scroll
// regions with index and reverse index, line deletion, erase to the end of
// the line and of the screen, UTF-8 glyphs) to a grid, and records anything else it is sent, so
// a test can prove both what the terminal shows and that nothing unexpected
// (a wrap, an erase on a terminal that erases in the default colours) was used.
#pragma once

#include "host/terminal/screen_painter.h"
#include "host/terminal/shown_character.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// The cell that a character two columns wide covers with its right half
// (the painter's own name for such a cell is the same value).
constexpr char32_t RIGHT_HALF = host::COVERED_GLYPH;

struct Cell {
    char32_t glyph = U' ';
    int fg = 39;  // SGR foreground in force when written (39 default)
    int bg = 49;  // SGR background (49 default)
    bool blink = false;
    // Monochrome renditions: SGR 1, 4 and 7.
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Cell&) const = default;
};

// How the terminal fills erased and scrolled-in cells: in the colours in
// force (xterm, VTE, the Linux console) or in its default colours (tmux's
// capture, screen), where an erase is refused as unknown.
enum class Erase { IN_BACKGROUND, REFUSED };

class Screen {
  public:
    Screen(int rows, int columns, Erase erase = Erase::IN_BACKGROUND)
        : rows_(rows),
          columns_(columns),
          erase_(erase),
          cells_(static_cast<std::size_t>(rows * columns)),
          bottom_(rows - 1),
          tab_stops_(static_cast<std::size_t>(columns)) {
        for (int c = 8; c < columns; c += 8)
            tab_stops_[static_cast<std::size_t>(c)] = true;
    }

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();)
            i = step(bytes, i);
    }

    const Cell& at(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_shape() const { return cursor_shape_; }
    int writes_past_edge() const { return past_edge_; }
    // Sequences this terminal does not know, erase sequences among them.
    const std::vector<std::string>& unknown() const { return unknown_; }
    std::string row_text(int row) const;  // glyphs as UTF-8
    int scrolls() const { return scrolls_; }
    int erases() const { return erases_; }  // of a line's tail
    int screen_erases() const { return screen_erases_; }
    int line_deletions() const { return line_deletions_; }
    int tabs() const { return tabs_; }
    int tab_stops_set() const { return tab_stops_set_; }
    // Whether the tab stops are where a terminal starts them, at every
    // eighth column.
    bool default_tab_stops() const {
        for (int c = 0; c < columns_; ++c) {
            if (tab_stops_[static_cast<std::size_t>(c)] != (c > 0 && c % 8 == 0))
                return false;
        }
        return true;
    }
    bool alternate_scroll() const { return alternate_scroll_; }

  private:
    std::size_t step(const std::string& b, std::size_t i);
    std::size_t csi(const std::string& b, std::size_t i);
    void put(char32_t glyph);
    void break_wide_at(int column);
    void sgr(const std::vector<int>& params);
    Cell blank() const { return Cell{U' ', fg_, bg_, blink_, bold_, underline_, reverse_}; }
    // Erased and scrolled-in cells take the colours in force, as a terminal
    // that erases in the background does, but are neither underlined nor
    // reversed.
    Cell erased() const { return Cell{U' ', fg_, bg_, blink_, bold_, false, false}; }
    Cell& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
    void scroll_region(int lines);  // > 0 up, < 0 down
    void erase_line_tail();
    void erase_screen_tail();
    void delete_lines(int count);
    bool erase_refused(const char* what);

    int rows_, columns_;
    Erase erase_;
    std::vector<Cell> cells_;
    int top_ = 0, bottom_;
    bool bold_ = false, underline_ = false, reverse_ = false;
    int scrolls_ = 0, erases_ = 0, screen_erases_ = 0, line_deletions_ = 0, tabs_ = 0, tab_stops_set_ = 0;
    std::vector<bool> tab_stops_;
    bool alternate_scroll_ = false;
    int row_ = 0, column_ = 0;
    int fg_ = 39, bg_ = 49;
    bool blink_ = false;
    bool cursor_visible_ = true;
    int cursor_shape_ = 0;
    int past_edge_ = 0;
    std::vector<std::string> unknown_;
};

inline std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

inline std::string Screen::row_text(int row) const {
    std::string out;
    for (int c = 0; c < columns_; ++c)
        out += utf8(at(row, c).glyph);
    return out;
}

inline void Screen::break_wide_at(int column) {
    Cell& cell = cells_[static_cast<std::size_t>(row_ * columns_ + column)];
    if (cell.glyph == RIGHT_HALF && column > 0)
        cells_[static_cast<std::size_t>(row_ * columns_ + column - 1)].glyph = U' ';
    if (column + 1 < columns_ &&
        cells_[static_cast<std::size_t>(row_ * columns_ + column + 1)].glyph == RIGHT_HALF)
        cells_[static_cast<std::size_t>(row_ * columns_ + column + 1)].glyph = U' ';
    cell.glyph = U' ';
}

inline void Screen::put(char32_t glyph) {
    if (glyph >= 0x110000) {
        unknown_.push_back("no character");
        return;
    }
    const int width = host::character_columns(glyph) == 2 ? 2 : 1;
    if (row_ < 0 || row_ >= rows_ || column_ + width > columns_) {
        ++past_edge_;
        return;
    }
    // Writing over either half of a wide character blanks its other half.
    for (int k = 0; k < width; ++k)
        break_wide_at(column_ + k);
    Cell written = blank();
    written.glyph = glyph;
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = written;
    if (width == 2) {
        written.glyph = RIGHT_HALF;
        cells_[static_cast<std::size_t>(row_ * columns_ + column_ + 1)] = written;
    }
    // Autowrap is off: the last column keeps the cursor.
    if (column_ + width < columns_) {
        column_ += width;
    } else {
        column_ = columns_;  // a further glyph would be past the edge
    }
}

inline void Screen::scroll_region(int lines) {
    ++scrolls_;
    const int height = bottom_ - top_ + 1;
    for (int i = 0; i < height; ++i) {
        const int row = lines > 0 ? top_ + i : bottom_ - i;
        const int from = row + lines;
        for (int c = 0; c < columns_; ++c)
            cell(row, c) = from >= top_ && from <= bottom_ ? cell(from, c) : erased();
    }
}

inline bool Screen::erase_refused(const char* what) {
    if (erase_ == Erase::REFUSED)
        unknown_.push_back(std::string(what) + " on a terminal that erases in its default colours");
    return erase_ == Erase::REFUSED;
}

inline void Screen::erase_line_tail() {
    ++erases_;
    if (erase_refused("erase") || row_ < 0 || row_ >= rows_)
        return;
    for (int c = column_ < columns_ ? column_ : columns_ - 1; c < columns_; ++c)
        cell(row_, c) = erased();
}

inline void Screen::erase_screen_tail() {
    ++screen_erases_;
    if (erase_refused("erase of the screen") || row_ < 0 || row_ >= rows_)
        return;
    erase_line_tail();
    --erases_;
    for (int r = row_ + 1; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            cell(r, c) = erased();
}

inline void Screen::delete_lines(int count) {
    // The lines below move up within the scroll region; blank lines come in
    // at its foot. Outside the region nothing happens.
    ++line_deletions_;
    if (erase_refused("line deletion") || row_ < top_ || row_ > bottom_)
        return;
    const int saved_top = top_;
    top_ = row_;
    for (int i = 0; i < count && i <= bottom_ - top_; ++i)
        scroll_region(1);
    scrolls_ -= count < bottom_ - top_ + 1 ? count : bottom_ - top_ + 1;
    top_ = saved_top;
    column_ = 0;
}

inline void Screen::sgr(const std::vector<int>& params) {
    auto reset = [this] {
        fg_ = 39, bg_ = 49, blink_ = false;
        bold_ = underline_ = reverse_ = false;
    };
    if (params.empty()) {
        reset();
        return;
    }
    for (int p : params) {
        if (p == 0)
            reset();
        else if (p == 1)
            bold_ = true;
        else if (p == 4)
            underline_ = true;
        else if (p == 7)
            reverse_ = true;
        else if (p == 5)
            blink_ = true;
        else if (p == 25)
            blink_ = false;
        else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
            fg_ = p;
        else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107))
            bg_ = p;
        else
            unknown_.push_back("SGR " + std::to_string(p));
    }
}

inline std::size_t Screen::csi(const std::string& b, std::size_t i) {
    // b[i] is the byte after "ESC [".
    const std::size_t start = i;
    bool private_marker = false;
    if (i < b.size() && b[i] == '?')
        private_marker = true, ++i;
    std::vector<int> params;
    int value = -1;
    for (; i < b.size(); ++i) {
        const char c = b[i];
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        } else if (c == ';') {
            params.push_back(value < 0 ? 0 : value);
            value = -1;
        } else {
            break;
        }
    }
    if (value >= 0)
        params.push_back(value);
    std::string intermediate;
    while (i < b.size() && b[i] == ' ')
        intermediate.push_back(b[i++]);
    if (i >= b.size()) {
        unknown_.push_back("unfinished CSI");
        return i;
    }
    const char f = b[i];
    const std::string whole = "CSI " + b.substr(start, i + 1 - start);
    if (private_marker) {
        const int p = params.empty() ? 0 : params[0];
        if (p == 25 && f == 'h')
            cursor_visible_ = true;
        else if (p == 25 && f == 'l')
            cursor_visible_ = false;
        else if (p == 1007 && (f == 'h' || f == 'l'))
            alternate_scroll_ = f == 'h';
        else if (f == 'c')
            cursor_shape_ = 100 + p;  // the Linux console's shapes
        else if (!(p == 1049 || p == 7))
            unknown_.push_back(whole);
    } else if (f == 'H' && intermediate.empty()) {
        row_ = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
        column_ = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
    } else if (f == 'C' && intermediate.empty()) {
        const int n = params.empty() || params[0] == 0 ? 1 : params[0];
        column_ = column_ + n < columns_ ? column_ + n : columns_ - 1;
    } else if ((f == 'A' || f == 'B' || f == 'D') && intermediate.empty()) {
        // Cursor up, down, back: stopped at the screen's edges.
        const int n = params.empty() || params[0] == 0 ? 1 : params[0];
        const int at = column_ < columns_ ? column_ : columns_ - 1;
        if (f == 'A')
            row_ = row_ - n > 0 ? row_ - n : 0;
        else if (f == 'B')
            row_ = row_ + n < rows_ - 1 ? row_ + n : rows_ - 1;
        else
            column_ = at - n > 0 ? at - n : 0;
    } else if (f == 'G' && intermediate.empty()) {
        const int n = params.empty() || params[0] == 0 ? 1 : params[0];
        column_ = (n < columns_ ? n : columns_) - 1;
    } else if (f == 'm' && intermediate.empty()) {
        sgr(params);
    } else if (f == 'q' && intermediate == " ") {
        cursor_shape_ = params.empty() ? 0 : params[0];
    } else if (f == 'r' && intermediate.empty()) {
        top_ = params.size() > 0 && params[0] > 0 ? params[0] - 1 : 0;
        bottom_ = params.size() > 1 && params[1] > 0 ? params[1] - 1 : rows_ - 1;
        if (top_ >= bottom_ || bottom_ >= rows_)
            top_ = 0, bottom_ = rows_ - 1;
        row_ = 0, column_ = 0;
    } else if (f == 'K' && intermediate.empty() && (params.empty() || params[0] == 0)) {
        erase_line_tail();
    } else if (f == 'J' && intermediate.empty() && (params.empty() || params[0] == 0)) {
        erase_screen_tail();
    } else if (f == 'g' && intermediate.empty() && (params.empty() || params[0] == 0)) {
        tab_stops_[static_cast<std::size_t>(column_ < columns_ ? column_ : columns_ - 1)] = false;
    } else if (f == 'M' && intermediate.empty()) {
        delete_lines(params.empty() || params[0] == 0 ? 1 : params[0]);
    } else {
        unknown_.push_back(whole);  // other erases and anything else
    }
    return i + 1;
}

inline std::size_t Screen::step(const std::string& b, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
        if (i + 1 < b.size() && b[i + 1] == '[')
            return csi(b, i + 2);
        if (i + 1 < b.size() && b[i + 1] == 'H') {
            // A tab stop at the cursor's column.
            ++tab_stops_set_;
            tab_stops_[static_cast<std::size_t>(column_ < columns_ ? column_ : columns_ - 1)] = true;
            return i + 2;
        }
        if (i + 1 < b.size() && (b[i + 1] == 'D' || b[i + 1] == 'M')) {
            // Index and reverse index: a move, or a scroll at the region's edge.
            if (b[i + 1] == 'D')
                row_ == bottom_ ? scroll_region(1) : void(row_ = row_ + 1 < rows_ ? row_ + 1 : row_);
            else
                row_ == top_ ? scroll_region(-1) : void(row_ = row_ > 0 ? row_ - 1 : row_);
            return i + 2;
        }
        unknown_.push_back("ESC");
        return i + 1;
    }
    if (c == '\r') {
        column_ = 0;
        return i + 1;
    }
    if (c == '\t') {
        // To the next tab stop, or the last column.
        ++tabs_;
        do
            ++column_;
        while (column_ < columns_ - 1 && !tab_stops_[static_cast<std::size_t>(column_)]);
        if (column_ > columns_ - 1)
            column_ = columns_ - 1;
        return i + 1;
    }
    if (c == '\b') {
        column_ = column_ >= columns_ ? columns_ - 2 : column_ > 0 ? column_ - 1 : 0;
        return i + 1;
    }
    if (c == '\n') {
        // A line feed as index: down a row, or a scroll at the region's foot.
        row_ == bottom_ ? scroll_region(1) : void(row_ = row_ + 1 < rows_ ? row_ + 1 : row_);
        return i + 1;
    }
    if (c < 0x20 || c == 0x7F) {
        unknown_.push_back("control " + std::to_string(c));
        return i + 1;
    }
    if (c < 0x80) {
        put(c);
        return i + 1;
    }
    int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
    for (int k = 1; k < need; ++k) {
        if (i + static_cast<std::size_t>(k) >= b.size())
            break;
        cp = cp << 6 | (static_cast<unsigned char>(b[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    put(cp);
    return i + static_cast<std::size_t>(need);
}

}  // namespace vt
