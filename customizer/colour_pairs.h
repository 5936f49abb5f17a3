#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "customizer/line_text.h"

namespace customizer {

// Colour letters in the order of their numbers 0 to 7; a '+' after a letter
// adds 8 (the bright form).
inline constexpr char COLOUR_LETTERS[] = "NBGCRMYW";
inline constexpr std::size_t MAX_COLOUR_PAIRS = 3;

struct ColourPairs {
    bool ok = false;
    std::array<std::uint8_t, MAX_COLOUR_PAIRS> attributes{};  // background * 16 + foreground
    std::size_t next = 0;                                     // the first character after the last pair
};

// Reads count (1 to 3) pairs foreground/background, separated by commas,
// with nothing between the letters, the '+', the '/' and the ','.
ColourPairs read_colour_pairs(const LineText& line, std::size_t position, std::size_t count);

}  // namespace customizer
