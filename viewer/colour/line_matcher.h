// The line matcher: runs one line through the pattern list and gives every
// stretch of it an attribute. The row renderer draws from its result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/pattern_record.h"

namespace viewer {

// One stretch of a line in one attribute, ending one past its last character.
struct ColourRun {
    std::uint16_t end = 0;
    std::uint8_t attr = 0;

    bool operator==(const ColourRun&) const = default;
};

inline constexpr std::size_t RUN_LIST_CAPACITY = 23;
// Matching of a line stops once its run list holds this many runs.
inline constexpr std::size_t RUN_LIST_FULL = 22;

// Runs in ascending order of end: the first begins at 0, each further one at
// the end of the one before, the last ends at the line length.
struct RunList {
    std::array<ColourRun, RUN_LIST_CAPACITY> runs{};
    std::uint8_t count = 0;
};

struct RowColouring {
    RunList runs;
    std::uint8_t row_attr = 0;          // the whole screen row is cleared in it
    bool has_graphics_attr = false;     // graphic characters take graphics_attr
    std::uint8_t graphics_attr = 0;
};

// Colours one line. line holds line_length characters; the text that can be
// matched ends at its first NUL byte (or at line_length), while the run list
// always spans all of line_length. The matcher never reads line[line_length]
// or beyond, nor outside the pattern list, and takes no storage.
RowColouring match_line(const settings::PatternList& patterns, const std::uint8_t* line,
                        std::uint16_t line_length, std::uint32_t line_number,
                        std::uint8_t text_attr);

}  // namespace viewer
