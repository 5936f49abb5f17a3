// Which part of the file the screen shows.
#pragma once

#include <cstdint>

namespace viewer {

// Always copied as one unit, since bookmarks save and exchange it whole.
//   top_line == top_page * rows_per_page + top_line_in_page
//   top_line_in_page < rows_per_page, top_page <= last_page,
//   top_line < total_lines (or 0 for an empty file)
// Lines and pages are 32 bits wide so that no file the host holds wraps them.
struct ViewPosition {
    std::uint32_t top_page = 0;
    std::uint32_t top_line = 0;
    std::uint32_t top_line_in_page = 0;
    std::uint32_t horizontal_offset = 0;  // columns hidden at the left, a multiple of 10
};

}  // namespace viewer
