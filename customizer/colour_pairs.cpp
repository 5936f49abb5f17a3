/*
 * Turns colour text such as W+/B,N/W into attribute bytes. One position runs through the line:
 * read_colour moves it past a letter and its '+', read_colour_pairs past each '/' and ','. The
 * first character that does not fit ends the reading with ok false, though earlier pairs may
 * already be in attributes, so ok must be tested first.
 */
#include "customizer/colour_pairs.h"

#include "customizer/value_parsers.h"

namespace customizer {

namespace {

// One colour letter with its optional '+'; -1 when the letter is not one.
int read_colour(const LineText& line, std::size_t& position) {
    const std::uint8_t letter = upper_case_char(line.at(position));
    if (letter == 0)
        return -1;
    const int colour = char_position(letter, COLOUR_LETTERS);
    if (colour < 0)
        return -1;
    ++position;
    if (line.at(position) == '+') {
        ++position;
        return colour + 8;
    }
    return colour;
}

}  // namespace

ColourPairs read_colour_pairs(const LineText& line, std::size_t position, std::size_t count) {
    ColourPairs pairs;
    if (count > MAX_COLOUR_PAIRS)
        return pairs;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            if (line.at(position) != ',')
                return pairs;
            ++position;
        }
        const int foreground = read_colour(line, position);
        if (foreground < 0 || line.at(position) != '/')
            return pairs;
        ++position;
        const int background = read_colour(line, position);
        if (background < 0)
            return pairs;
        // W+/B gives foreground 15 and background 1, hence 31 (1Fh); the largest result, 255,
        // still fits the byte.
        pairs.attributes[i] = static_cast<std::uint8_t>(background * 16 + foreground);
    }
    pairs.ok = true;
    pairs.next = position;
    return pairs;
}

}  // namespace customizer
