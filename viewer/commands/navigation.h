// The movement commands: each changes only the ViewPosition and redraws the
// text window; the title's numbers are refreshed by the main loop.
#pragma once

namespace viewer {

struct Viewer;

void line_up(Viewer& viewer);       // Up: one line earlier, one-row scroll
void line_down(Viewer& viewer);     // Down: one line later, one-row scroll
void page_up(Viewer& viewer);       // PgUp
void page_down(Viewer& viewer);     // PgDn
void go_home(Viewer& viewer);       // Home: first line, column 1
void go_end(Viewer& viewer);        // End: first line of the last page
void scroll_left(Viewer& viewer);   // Left: 10 columns
void scroll_right(Viewer& viewer);  // Right: 10 columns
void column_one(Viewer& viewer);    // <: back to column 1

// top_line = top_page * rows_per_page + top_line_in_page.
void recompute_top_line(Viewer& viewer);

}  // namespace viewer
