// The colour commands: H (hues on and off), F1 to F6 (step one nibble of a
// working attribute) and F9 (back to the default attributes).
#pragma once

#include <cstdint>

namespace viewer {

struct Viewer;

void toggle_hues(Viewer& viewer);
// key_code is 13Bh (F1) to 140h (F6); the main loop sends these here before
// it searches the CommandTable.
void step_colour(Viewer& viewer, std::uint16_t key_code);
void default_colours(Viewer& viewer);

}  // namespace viewer
