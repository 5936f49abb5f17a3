// The PC to model for a terminal of a given size.
#pragma once

#include "host/screen_painter.h"
#include "pc/model/pc_model.h"

namespace host {

// 50 or more rows: a VGA, started in its 50-row mode; 43 or more: an EGA in
// 43 rows; fewer: a colour adapter without an EGA BIOS, so the viewer stays
// at 25 rows. The start-up mode is the tallest that fits, and the keyboard is
// an enhanced one.
pc::MachineConfig choose_machine_config(TerminalSize size);

}  // namespace host
