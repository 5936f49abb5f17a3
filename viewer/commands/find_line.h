// The text that L searches for, taken from the top line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace viewer {

// L searches for at most this many characters of the top line.
constexpr std::size_t FIND_LINE_TEXT_LIMIT = 79;

struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The part of a contents line to search for: from its first character that
// is neither a space nor a tab, up to its dot leader (the first full stop
// followed by another, or by a space and another), without trailing spaces.
// A full stop between the digits of a section number is no leader.
TextSpan find_line_text(const std::uint8_t* text, std::size_t length);

}  // namespace viewer
