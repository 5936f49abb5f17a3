// Text rows: draw_rows turns lines of the file into screen rows, and
// write_text is the one writer through which every character of the viewer
// reaches the screen (rows, title, legend, messages, prompts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace viewer {

struct Viewer;

// Draws count rows from first_screen_row down, the line top_line on the first
// of them. The caller has put the reader at that line (seek_top_line) and,
// for a whole page, blanked the window. Stops early at the end of the file.
// Afterwards logical_column is horizontal_offset.
void draw_rows(Viewer& viewer, unsigned first_screen_row, unsigned count);

// Writes count characters of text in attr on row from screen column column:
// expands tabs while tabs are expanded, hides what lies left of
// horizontal_offset (by logical_column), cuts at column 79. Returns the
// screen column after the last cell written (beyond 79 once the row is full).
unsigned write_text(Viewer& viewer, const std::uint8_t* text, std::size_t count, std::uint8_t attr,
                    unsigned row, unsigned column);

}  // namespace viewer
