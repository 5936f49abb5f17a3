// The one writer through which every character of the viewer reaches the
// screen: text rows, title, legend, messages and prompts. It works in one of
// two modes. Row text is a line of the file: tabs expand from the line's
// first column, what lies left of horizontal_offset is hidden and graphic
// characters may take their own attribute. Frame text is everything else:
// none of it is hidden, and it takes the attribute it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace viewer {

struct Viewer;

// Starts a line of the file: logical column 0, graphic characters in
// graphics_attr when has_graphics_attr is set.
void start_row_text(Viewer& viewer, bool has_graphics_attr, std::uint8_t graphics_attr);

// Ends the rows: what is written from here on is frame text.
void start_frame_text(Viewer& viewer);

// Writes count characters of text in attr on row from screen column column:
// expands tabs while tabs are expanded, hides what lies left of
// horizontal_offset (by logical_column), cuts at the screen's last column
// (row text) or at column 79 (frame text). Returns the screen column after
// the last cell written (at or beyond that edge once the row is full).
unsigned write_text(Viewer& viewer, const std::uint8_t* text, std::size_t count, std::uint8_t attr,
                    unsigned row, unsigned column);

}  // namespace viewer
