// Walking the lines of a block of bytes: CR, LF and CR LF end a line, and a
// line end belongs to the line it ends. Shared by the file's search and the
// pattern engine, which cut the same blocks at the same line ends.
#pragma once

#include <cstdint>

namespace pc {

inline bool is_line_end_byte(std::uint8_t c) { return c == '\r' || c == '\n'; }

// The start of the line that holds position at, looking back no further
// than floor.
inline std::uint32_t line_start_of(const std::uint8_t* bytes, std::uint32_t floor, std::uint32_t at) {
    while (at > floor && !is_line_end_byte(bytes[at - 1]))
        --at;
    return at;
}

// The first line end at or after at, or count.
inline std::uint32_t line_end_from(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t at) {
    while (at < count && !is_line_end_byte(bytes[at]))
        ++at;
    return at;
}

// Past the line end at `at` (CR LF is one).
inline std::uint32_t next_line_start(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t at) {
    if (at + 1 < count && bytes[at] == '\r' && bytes[at + 1] == '\n')
        return at + 2;
    return at < count ? at + 1 : count;
}

}  // namespace pc
