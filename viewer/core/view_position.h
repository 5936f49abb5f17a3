// Which part of the file the screen shows.
#pragma once

#include <cstdint>

namespace viewer {

// Lines and pages are counted in 64 bits on Linux, so a file of more than
// 4,294,967,295 lines (4 GB of empty lines) is counted to its end; the DOS
// build, whose files stay below 4 GB and whose page index lives in 640 KB,
// counts them in 32 bits.
#if defined(TINTARAY_DOS)
using LineNumber = std::uint32_t;
#else
using LineNumber = std::uint64_t;
#endif
using PageNumber = LineNumber;

// Always copied as one unit, since bookmarks save and exchange it whole.
//   top_line == top_page * rows_per_page + top_line_in_page
//   top_line_in_page < rows_per_page, top_page <= last_page,
//   top_line < total_lines (or 0 for an empty file)
struct ViewPosition {
    PageNumber top_page = 0;
    LineNumber top_line = 0;
    std::uint32_t top_line_in_page = 0;
    std::uint32_t horizontal_offset = 0;  // columns hidden at the left, a multiple of 10
};

}  // namespace viewer
