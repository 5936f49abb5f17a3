// What a person sees of a line that carries its own looks. SGR escape
// sequences (ESC [ ... m) give the characters after them their colours and
// take no column; other complete escape sequences take none and do nothing
// (a forward move, ESC [ n C, as ANSI art uses it, stands for n blanks).
// Overstrike as formatters write it shows one character: the same one
// twice (c BS c) is bold, an underscore with a character (_ BS c) is that
// character underlined, any other pair is the later character. A sequence
// that does not end within the line, and a backspace with nothing to
// strike over, show as their glyphs as before.
//
// The visible text is what the rows draw, the patterns match, the find
// searches and the printer prints. Each of its bytes keeps where it stood
// in the line as read, so a hit found in it is a place in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace viewer {

// The looks a line's own sequences give a character: a PC colour for the
// foreground and the background (-1 where the text's colouring holds) and
// bold, underline and reverse video.
struct Look {
    static constexpr std::uint8_t BOLD = 1, UNDERLINE = 2, REVERSE = 4;
    std::int8_t foreground = -1;
    std::int8_t background = -1;
    std::uint8_t flags = 0;
    bool operator==(const Look&) const = default;
    bool plain() const { return foreground < 0 && background < 0 && flags == 0; }
};

struct VisibleLine {
    std::vector<std::uint8_t> text;
    std::vector<Look> looks;            // one for each byte of text
    std::vector<std::uint32_t> source;  // each byte's offset in the line as read
};

// Makes the visible form of the line's length bytes; in a UTF-8 text an
// overstruck character may be one of several bytes. The looks start plain
// at every line.
void make_visible(const std::uint8_t* line, std::uint32_t length, bool utf8, VisibleLine& out);

// The PC attribute of a character of `look` in a run coloured `base`:
// the colours it names in place of base's; bold as the bright form of the
// foreground (blue, where it has no colour of its own, on a light
// background); underline without a colour of its own as light cyan on a
// dark background and red on a light one; reverse as the two colours
// swapped.
std::uint8_t attribute_of_look(Look look, std::uint8_t base);

// The PC colour (0 to 15) nearest to a colour given in red, green and
// blue of 0 to 255, by the PC's own palette.
std::int8_t nearest_pc_colour(int red, int green, int blue);

}  // namespace viewer
