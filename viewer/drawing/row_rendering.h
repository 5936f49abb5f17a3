// Text rows: draw_rows turns lines of the file into screen rows.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

// Draws count rows from first_screen_row down, the line top_line on the first
// of them. The caller has put the reader at that line (seek_top_line) and,
// for a whole page, blanked the window. Stops early at the end of the file.
// Afterwards the text writer is back in frame text.
void draw_rows(Viewer& viewer, unsigned first_screen_row, unsigned count);

}  // namespace viewer
