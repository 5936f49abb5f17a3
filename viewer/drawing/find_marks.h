// The marks of the search from here: each match of its text or pattern in a
// line drawn in the find colour, on top of the line's own colours (and in
// the find colour with foreground and background exchanged where the line
// is drawn in the find colour already, as the hit's line is).
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

struct FindMark {
    bool found = false;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// The first match of the find text or pattern with at least one character
// in the line's length bytes that begins at or after from.
FindMark next_find_mark(Viewer& viewer, const std::uint8_t* line, std::uint32_t length, std::uint32_t from);

// The attribute of a mark over text drawn in attr.
std::uint8_t mark_attr(const Viewer& viewer, std::uint8_t attr);

}  // namespace viewer
