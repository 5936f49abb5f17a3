// The few BIOS video calls the viewer's drawing is made of: write a
// character and attribute a number of times from a position (functions 02h
// and 09h), and scroll a window up or down (06h, 07h).
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

// count cells of glyph in attr on row from column; nothing when count is 0.
void put_cells(Viewer& viewer, unsigned row, unsigned column, std::uint8_t glyph, std::uint8_t attr,
               unsigned count);

// Rows first_row..last_row, columns 0 to 79, move up (or down) by lines; the
// rows that open are blank in attr. lines 0 blanks the whole window.
void scroll_window_up(Viewer& viewer, unsigned first_row, unsigned last_row, unsigned lines,
                      std::uint8_t attr);
void scroll_window_down(Viewer& viewer, unsigned first_row, unsigned last_row, unsigned lines,
                        std::uint8_t attr);

}  // namespace viewer
