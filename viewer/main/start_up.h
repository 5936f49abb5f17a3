// The viewer's whole life: start-up, the main loop, shutdown.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {
class Machine;
}

namespace viewer {

struct Viewer;

// Loads the data image from the viewer's own program file, runs the viewer
// and ends with exit code 0 in every case. Returns the exit code.
int run_viewer(pc::Machine& machine);

// Everything before the main loop, in its fixed order: the data image from
// the program file (into image, which must outlive the viewer), memory, the
// keystroke parameter, initialise_viewer, then the title and message lines.
// False when the viewer has already ended (its program file holds no data
// image).
bool start_viewer(Viewer& viewer, std::vector<std::uint8_t>& image);

// Screen set-up, colour question, work memory, opening the file, the page
// index and the first page. Leaves run_state at RUN_QUIT when the viewer
// cannot go on.
void initialise_viewer(Viewer& viewer);

// One key per pass until run_state is RUN_QUIT.
void main_loop(Viewer& viewer);

// Handles one key as the main loop does: F1 to F6 to step_colour, else the
// lower-cased key through the CommandTable; then top_line_printing halves.
void dispatch_key(Viewer& viewer, unsigned key_code);

}  // namespace viewer
