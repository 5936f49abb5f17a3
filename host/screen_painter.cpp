/*
 * Brings the terminal from the last frame to the next by sending glyphs and escape sequences for
 * the cells that differ from a shadow copy. Painting first decides whether that shadow still holds
 * and which model row goes at the top, then draws the cells, then places the cursor, in this order
 * because drawing hides and moves the cursor. The believed cursor position, colours and cursor
 * shape last from frame to frame, so the output has to reach the terminal whole and in order. A
 * terminal under the minimum size gets a notice instead, after which the next normal frame is
 * drawn in full.
 */
#include "host/screen_painter.h"

#include "host/cp437.h"

#include <algorithm>

namespace host {

namespace {

// PC colour numbers (blue 1, green 2, red 4) as ANSI colour numbers (red 1,
// green 2, blue 4).
constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Digits come out lowest first and are appended in reverse. The loop runs at least once, so 0
// gives "0"; the value must not be negative.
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

bool same(const pc::Cell& a, const pc::Cell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

// What a cell outside the model shows: a blank in the terminal's own colours
// is what SGR 0 gives, kept apart from every PC attribute by character 0.
constexpr pc::Cell OUTSIDE{0x00, 0x07};
// No state that set_attribute() builds equals this, as those are 0 to 0xFF with or without 0x200,
// so a PC cell after an outside one gets its colours sent.
constexpr int OUTSIDE_ATTRIBUTE = 0x100;  // SGR 0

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
            // The search includes the character at `end` itself, so a word that exactly fills the
            // width stays whole: "hello world" at width 5 gives "hello" and "world".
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

}  // namespace

std::string sgr_of_attribute(std::uint8_t attribute, bool blink) {
    const int fg = attribute & 0x0F;
    // With blinking on, bit 7 is no part of the background. Attribute 0x9E gives "93;104" without
    // blinking, and "93;44;5" with it.
    const int bg = blink ? (attribute >> 4) & 0x07 : (attribute >> 4) & 0x0F;
    std::string out;
    append_number((fg < 8 ? 30 : 90) + PC_TO_ANSI[fg & 7], out);
    out.push_back(';');
    append_number((bg < 8 ? 40 : 100) + PC_TO_ANSI[bg & 7], out);
    // No reset goes before the colours, so a steady cell has to turn off the blinking that an
    // earlier cell may have left on.
    if (blink)
        out += (attribute & 0x80) ? ";5" : ";25";
    return out;
}

std::string small_terminal_notice(TerminalSize size) {
    std::string text = "Tintaray needs a terminal of at least 80 columns and 25 rows; this one has ";
    append_number(size.columns, text);
    text += " columns and ";
    append_number(size.rows, text);
    text += " rows. Please make it larger.";
    return text;
}

// Rows and columns count from 0 here and from 1 in the sequence. A column left out means the
// first, so row 4, column 0 is sent as "5H".
void ScreenPainter::move_to(int row, int column, std::string& out) {
    if (row == at_row_ && column == at_column_)
        return;
    out += "\x1b[";
    append_number(row + 1, out);
    if (column > 0) {
        out.push_back(';');
        append_number(column + 1, out);
    }
    out.push_back('H');
    at_row_ = row;
    at_column_ = column;
}

void ScreenPainter::set_attribute(std::uint8_t attribute, bool blink, std::string& out) {
    // The blink setting is part of the state because the same attribute byte gives other SGR
    // parameters under it.
    const int state = attribute | (blink ? 0x200 : 0);
    if (state == attribute_)
        return;
    out += "\x1b[";
    out += sgr_of_attribute(attribute, blink);
    out.push_back('m');
    attribute_ = state;
}

void ScreenPainter::paint(const ScreenImage& image, TerminalSize size, std::string& out) {
    const bool resized = size.rows != size_.rows || size.columns != size_.columns;
    // A change of blinking alters what bit 7 means while the cell bytes stay equal, so comparing
    // cells would miss it.
    if (resized || image.blink != blink_shown_)
        valid_ = false;
    if (size.rows < MIN_TERMINAL_ROWS || size.columns < MIN_TERMINAL_COLUMNS) {
        if (!valid_ || !showing_notice_)
            paint_notice(size, out);
        size_ = size;
        valid_ = true;
        return;
    }
    // Clip a model taller than the terminal, keeping a shown cursor in view.
    int first_row = 0;
    if (image.rows > size.rows && image.cursor.visible && image.cursor.row >= size.rows) {
        // With 50 model rows, 30 terminal rows and the cursor on row 40, this is min(11, 20) = 11,
        // which puts the cursor on the last terminal row.
        first_row = std::min<int>(image.cursor.row - size.rows + 1, image.rows - size.rows);
    }
    if (first_row != first_row_)
        valid_ = false;
    const bool full = !valid_ || showing_notice_;
    if (full) {
        shadow_.assign(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns),
                       pc::Cell{});
        // These values match no real position, colour or cursor state, so the first use of each is
        // sent.
        at_row_ = at_column_ = -1;
        attribute_ = -1;
        cursor_visible_ = cursor_tall_ = -1;
    }
    size_ = size;
    first_row_ = first_row;
    blink_shown_ = image.blink;
    showing_notice_ = false;
    valid_ = true;
    paint_cells(image, size, first_row, full, out);
    place_cursor(image, size, first_row, out);
}

void ScreenPainter::paint_cells(const ScreenImage& image, TerminalSize size, int first_row, bool full,
                                std::string& out) {
    bool hid_cursor = false;
    for (int r = 0; r < size.rows; ++r) {
        const int model_row = r + first_row;
        for (int c = 0; c < size.columns; ++c) {
            const bool inside = model_row < image.rows && c < pc::SCREEN_COLUMNS;
            const pc::Cell cell = inside ? image.cells[model_row][c] : OUTSIDE;
            pc::Cell& shown =
                shadow_[static_cast<std::size_t>(r) * static_cast<std::size_t>(size.columns) + c];
            // On a full redraw the shadow holds default cells, not what the terminal shows, so a
            // match with it proves nothing.
            if (!full && same(cell, shown))
                continue;
            if (!hid_cursor && cursor_visible_ != 0) {
                // The cursor would flicker across the changes; it comes back below.
                out += "\x1b[?25l";
                cursor_visible_ = 0;
            }
            hid_cursor = true;
            // Sends nothing when the previous glyph left the cursor here, so a run of changed
            // cells needs one move.
            move_to(r, c, out);
            if (inside) {
                set_attribute(cell.attribute, image.blink, out);
                char glyph[4];
                out.append(glyph, cp437_glyph_utf8(cell.character, glyph));
            } else {
                if (attribute_ != OUTSIDE_ATTRIBUTE)
                    out += "\x1b[0m";
                attribute_ = OUTSIDE_ATTRIBUTE;
                out.push_back(' ');
            }
            shown = cell;
            // Autowrap is off: after the last column the terminal's cursor stays put.
            at_column_ = c + 1 < size.columns ? c + 1 : -1;
        }
    }
}

void ScreenPainter::place_cursor(const ScreenImage& image, TerminalSize size, int first_row,
                                 std::string& out) {
    const int row = image.cursor.row - first_row;
    const int column = image.cursor.column;
    const bool visible = image.cursor.visible && row >= 0 && row < size.rows && row < image.rows &&
                         column < size.columns && column < pc::SCREEN_COLUMNS;
    if (!visible) {
        if (cursor_visible_ != 0)
            out += "\x1b[?25l";
        cursor_visible_ = 0;
        return;
    }
    move_to(row, column, out);
    const int tall = image.cursor.tall ? 1 : 0;
    // Shape 1 is a blinking block, 3 a blinking underline.
    if (tall != cursor_tall_)
        out += tall ? "\x1b[1 q" : "\x1b[3 q";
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
        // wrap_words() keeps each line within the width; a longer one would wrap this unsigned
        // subtraction round to a huge count.
        out.append(static_cast<std::size_t>(size.columns) - line.size(), ' ');
    }
    showing_notice_ = true;
    shadow_.clear();
    at_row_ = at_column_ = -1;
    attribute_ = -1;
    cursor_visible_ = 0;
    cursor_tall_ = -1;
}

}  // namespace host
