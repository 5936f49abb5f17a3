// The text window redrawn from the file: the whole page, or the one row that
// enters with a one-row scroll.
#pragma once

namespace viewer {

struct Viewer;

void redraw_page(Viewer& viewer);      // the whole text window from top_line
void scroll_in_below(Viewer& viewer);  // one row up, the entering bottom row drawn
void scroll_in_above(Viewer& viewer);  // one row down, the new top row drawn

}  // namespace viewer
