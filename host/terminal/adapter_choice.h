// The PC to model for a terminal of a given size.
#pragma once

#include "host/terminal/screen_painter.h"
#include "pc/model/pc_model.h"

namespace host {

// A VGA whose screen is the terminal: as wide as the terminal (80 columns
// at least), its tall mode the terminal's whole height and its standard
// mode 25 rows (24 on a 24-row terminal), started in the tall mode so that a
// viewer that takes the rows it finds fills the terminal. On a terminal of
// exactly 80 by 43 or 80 by 50 that is an EGA's or a VGA's own tall mode. A
// terminal too small to draw in (or of no size) gets 80 by 25; the keyboard
// is an enhanced one.
pc::MachineConfig choose_machine_config(TerminalSize size);

}  // namespace host
