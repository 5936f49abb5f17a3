// A text file that is still arriving while it is shown (standard input or a
// FIFO, which the host keeps as a growing file): the commands read on in it
// only as far as they need, and index what came. For a file on disk these
// do nothing.
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

// Right after the file is opened: tells whether it is still arriving, and
// if so reads on until the text window is full from the top line, the
// input ends, a key is typed, or the input pauses after some of it came, so
// the first screen is shown without waiting for the writer.
void read_on_first_screen(Viewer& viewer);

// While the window is not full and more may come, new lines are shown as
// they arrive, until a key is typed (left for the caller to read).
void follow_arriving_input(Viewer& viewer);

// Reads on until lines lines are indexed (or the input ends, or a key is
// typed), for a command that moves the view beyond what is indexed.
void read_on_for_lines(Viewer& viewer, std::uint64_t lines);

// One wait for more input (a tenth of a second at most, less when a key is
// typed), for a view that follows the end: true when lines came.
bool read_on_a_while(Viewer& viewer);

// Reads on to the end of the input, for End, F and N. A key typed on the
// way stops it and is used up: false then, and the command is not carried
// out.
bool read_on_to_end(Viewer& viewer);

}  // namespace viewer
