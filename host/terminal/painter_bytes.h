// What the painter's files share: the look of cells outside the model, the
// glyph of cells whose content the terminal's screen does not tell, and the
// writing of numbers and UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace host::painter {

// The look of cells outside the model: a blank in the terminal's own
// colours, SGR 0. Every terminal erases in these colours after SGR 0.
constexpr std::uint16_t OUTSIDE_LOOK = 0x100;
// A glyph no cell holds: the terminal's content there is not known.
constexpr char32_t UNKNOWN_GLYPH = 0xFFFFFFFF;
// A move down by up to this many rows is as many line feeds.
constexpr int LINE_FEEDS_MAX = 3;
// The distance between the terminal's tab stops.
constexpr int TAB_WIDTH = 8;
// Unchanged cells between two changes are written again, rather than moved
// over, when there are at most this many (a move takes 3 to 8 bytes).
constexpr int GAP_REWRITE_MAX = 3;
// A blank tail is erased rather than written when it has this many cells
// to change; shorter ones cost less as blanks.
constexpr int ERASE_MIN_CELLS = 4;

// Black on black on a monochrome display: shown blank.
inline bool invisible_on_monochrome(std::uint8_t attribute) { return (attribute & 0x77) == 0; }

void append_number(int value, std::string& out);
inline void append_utf8(char32_t c, std::string& out) {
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
// The bytes of `c` in UTF-8.
inline std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace host::painter
