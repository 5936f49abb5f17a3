// Places the view is taken to by number: a line asked for on the command
// line or typed before a key, and the place the command line asks to start
// at.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

// Line `line` (counted from 1) in the top row, read on to it in input that
// still arrives; a line past the end gives the last line.
void go_to_line(Viewer& viewer, std::uint64_t line);

// The view at the place the command line asks for (pc::start_place): a
// line, the end, or the first line holding a text, found from the top as F
// finds it. Nothing for the top.
void go_to_start_place(Viewer& viewer);

}  // namespace viewer
