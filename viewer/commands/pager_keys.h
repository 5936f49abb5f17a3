// Keys a user of other pagers reaches for, on keys the command table leaves
// free: g and G (told apart before letters are lower-cased) for the top and
// the end, a number typed before g or G for that line and before % for that
// part of the file, k a line up, d and u half a page down and up, > to the
// end of the longest line on the screen.
#pragma once

namespace viewer {

struct Viewer;

// Digits, g, G and % as they were typed: a digit adds to the number being
// typed; g, G and % take it. True when the key was one of them; any other
// key drops the number and goes on to the command table.
bool take_pager_key(Viewer& viewer, unsigned key_code);

void half_page_down(Viewer& viewer);    // d
void half_page_up(Viewer& viewer);      // u
void longest_line_end(Viewer& viewer);  // >

}  // namespace viewer
