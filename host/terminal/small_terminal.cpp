// The notice shown instead of the screen while the terminal is too small.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

#include <algorithm>

namespace host {

using painter::append_number;

namespace {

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

}  // namespace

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
