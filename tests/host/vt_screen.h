// A small terminal for tests: applies the sequences the presenter sends
// (cursor moves, SGR colours, cursor visibility and shape, UTF-8 glyphs) to a
// grid, and records anything else it is sent, so a test can prove both what
// the terminal shows and that nothing unexpected (an erase, a wrap) was used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Cell {
    char32_t glyph = U' ';
    int fg = 39;  // SGR foreground in force when written (39 default)
    int bg = 49;  // SGR background (49 default)
    bool blink = false;
};

class Screen {
  public:
    Screen(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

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

  private:
    std::size_t step(const std::string& b, std::size_t i);
    std::size_t csi(const std::string& b, std::size_t i);
    void put(char32_t glyph);
    void sgr(const std::vector<int>& params);

    int rows_, columns_;
    std::vector<Cell> cells_;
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
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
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

inline void Screen::put(char32_t glyph) {
    if (row_ < 0 || row_ >= rows_ || column_ >= columns_) {
        ++past_edge_;
        return;
    }
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = Cell{glyph, fg_, bg_, blink_};
    // Autowrap is off: the last column keeps the cursor.
    if (column_ < columns_ - 1) {
        ++column_;
    } else {
        column_ = columns_;  // a further glyph would be past the edge
    }
}

inline void Screen::sgr(const std::vector<int>& params) {
    if (params.empty()) {
        fg_ = 39, bg_ = 49, blink_ = false;
        return;
    }
    for (int p : params) {
        if (p == 0)
            fg_ = 39, bg_ = 49, blink_ = false;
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
        else if (!(p == 1049 || p == 7))
            unknown_.push_back(whole);
    } else if (f == 'H' && intermediate.empty()) {
        row_ = (params.size() > 0 && params[0] > 0 ? params[0] : 1) - 1;
        column_ = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
    } else if (f == 'm' && intermediate.empty()) {
        sgr(params);
    } else if (f == 'q' && intermediate == " ") {
        cursor_shape_ = params.empty() ? 0 : params[0];
    } else {
        unknown_.push_back(whole);  // erase (J, K) and anything else
    }
    return i + 1;
}

inline std::size_t Screen::step(const std::string& b, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == 0x1B) {
        if (i + 1 < b.size() && b[i + 1] == '[')
            return csi(b, i + 2);
        unknown_.push_back("ESC");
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
